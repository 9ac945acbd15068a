// Fonts and system colours: these need the toolkit's GUI side.

#include "utils/datautils.h"

#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/regex.h>
#include <wx/settings.h>

// The text holds size, family, style, weight, underline flag and face name, separated by commas;
// missing fields take defaults. An empty text gives 12 points, while "8" gives 9. The weight may
// be an old code or a number: 92 and 700 both read as 700, and 91 reads as 300. Anything after the
// face name is ignored.
TEST(DataUtilitiesFonts, ReadsFontDescriptionStrings)
{
    struct Case
    {
        const char* text;
        int size;
        wxFontFamily family;
        wxFontStyle style;
        // The numeric weight, so that old codes and plain numbers can be compared on one scale.
        int weight;
        bool underlined;
        const char* face;  // null: the toolkit's default face
    };
    const Case cases[] = {
        { "", 12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, 400, false, nullptr },
        { "8", 9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, 400, false, nullptr },
        { "10,74,93,92,1,DejaVu Sans", 10, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, 700, true,
          "DejaVu Sans" },
        { "14,72,90,91,0,DejaVu Serif", 14, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, 300, false,
          "DejaVu Serif" },
        { "11,74,90,700,0,DejaVu Sans,extra", 11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, 700, false,
          "DejaVu Sans" },
    };
    for (const Case& c : cases)
    {
        const wxFont font = DataUtilities::StringToFont(c.text);
        // Fatal, because the properties of an invalid font cannot be queried.
        ASSERT_TRUE(font.IsOk()) << c.text;
        EXPECT_EQ(font.GetPointSize(), c.size) << c.text;
        EXPECT_EQ(font.GetFamily(), c.family) << c.text;
        EXPECT_EQ(font.GetStyle(), c.style) << c.text;
        EXPECT_EQ(font.GetNumericWeight(), c.weight) << c.text;
        EXPECT_EQ(font.GetUnderlined(), c.underlined) << c.text;
        if (c.face)
        {
            EXPECT_EQ(font.GetFaceName(), c.face) << c.text;
        }
    }
}

TEST(DataUtilitiesFonts, WritesFontsAndReadsThemBack)
{
    const wxFont font(wxFontInfo(13).Family(wxFONTFAMILY_SWISS).Italic().Bold().Underlined().FaceName(
        wxT("DejaVu Sans")));
    const wxString text = DataUtilities::FontToString(font);
    // The weight is written as the number 700, not as the old code 92; the reader accepts both.
    EXPECT_EQ(text, wxT("13,74,93,700,1,DejaVu Sans"));
    const wxFont back = DataUtilities::StringToFont(text);
    EXPECT_EQ(back.GetPointSize(), 13);
    EXPECT_EQ(back.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(back.GetNumericWeight(), 700);
    EXPECT_TRUE(back.GetUnderlined());
    EXPECT_EQ(back.GetFaceName(), wxT("DejaVu Sans"));

    // a face name holding a comma is cut at it when read back
    const wxFont comma(wxFontInfo(10).FaceName(wxT("A,B")));
    // The writer does not escape the comma. Only the end of the text is compared, because the
    // fields before the face depend on the toolkit's defaults.
    EXPECT_TRUE(DataUtilities::FontToString(comma).EndsWith(wxT(",A,B")));
    EXPECT_EQ(DataUtilities::StringToFont(DataUtilities::FontToString(comma)).GetFaceName(), wxT("A"));
}

TEST(DataUtilitiesFonts, SystemColoursAsHtml)
{
    // Anchored at both ends and limited to capitals, so exactly six upper-case hex digits after
    // the # will pass.
    const wxRegEx colour(wxT("^#[0-9A-F]{6}$"), wxRE_EXTENDED);
    const wxString background = DataUtilities::GetHtmlSystemBackgroundColour();
    const wxString text = DataUtilities::GetHtmlSystemTextColour();
    EXPECT_TRUE(colour.Matches(background)) << background;
    EXPECT_TRUE(colour.Matches(text)) << text;
    // ColourToHexString gives the digits without the #, so the first character is cut off before
    // comparing.
    EXPECT_EQ(background.substr(1),
              DataUtilities::ColourToHexString(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    EXPECT_EQ(DataUtilities::GetHtmlSystemBodyColours(),
              wxT("bgcolor=\"") + background + wxT("\" text=\"") + text + wxT("\""));
}

// Covers the overload that fills numbers. A rejected text still yields the defaults, with size 10,
// while -1 is accepted and passed on as it is. With a known system font in front of the colon,
// "default" fields and an unreadable factor fall back to that font's own values.
TEST(FontSpecFonts, ParsesIntoValues)
{
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    ASSERT_TRUE(gui.IsOk());
    struct Case
    {
        const char* spec;
        bool ok;
        int size;
        int family;
        int style;
        int weight;
        bool underlined;
        // Null means the face name of the system's GUI font, which is only known at run time.
        const char* face;
        // "?" is the value the variable starts with, so it means that the parser left this output
        // alone. An unknown name before the colon clears it to an empty string instead.
        const char* systemFont;
    };
    // The scaled size is cut to a whole number, not rounded: an 11-point GUI font would give 16,
    // from 16.5.
    const int guiHalf = static_cast<int>(gui.GetPointSize() * 1.5);
    const Case cases[] = {
        { "12", true, 12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "", "?" },
        { "-1", true, -1, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "", "?" },
        { "0", false, 10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "", "?" },
        { "abc", false, 10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "", "?" },
        { "", false, 10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "", "?" },
        { "wxSYS_DEFAULT_GUI_FONT:*1.5", true, guiHalf, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
          wxFONTWEIGHT_NORMAL, false, "", "wxSYS_DEFAULT_GUI_FONT" },
        // the factor is only honoured after a system font name
        { "nosuch:*1.5", true, 0, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "",
          "" },
        { "*1.5", false, 10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "", "?" },
        { "wxSYS_DEFAULT_GUI_FONT:*x", true, gui.GetPointSize(), wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
          wxFONTWEIGHT_NORMAL, false, "", "wxSYS_DEFAULT_GUI_FONT" },
        { "11, wxFONTFAMILY_TELETYPE, default, wxLIGHT, Yes, Mono", true, 11, wxFONTFAMILY_DEFAULT,
          wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT, true, "Mono", "?" },
        { "9, wxMODERN, wxSLANT, wxBOLD, no", true, 9, wxFONTFAMILY_MODERN, wxFONTSTYLE_SLANT,
          wxFONTWEIGHT_BOLD, false, "", "?" },
        { "wxSYS_DEFAULT_GUI_FONT:default,default,default,default,default,default", true,
          gui.GetPointSize(), gui.GetFamily(), wxFONTSTYLE_NORMAL, gui.GetWeight(), gui.GetUnderlined(),
          nullptr, "wxSYS_DEFAULT_GUI_FONT" },
    };
    for (const Case& c : cases)
    {
        // These start without a value, so the comparisons rely on the parser setting each of them,
        // even for a text it rejects.
        int size, family, style, weight;
        bool underlined;
        wxString face;
        wxString systemFont = wxT("?");
        // The int arguments select the overload that yields values; passing wxString variables
        // would select the one that yields texts.
        EXPECT_EQ(wbFontSpecToFont(c.spec, size, family, style, weight, underlined, face, systemFont),
                  c.ok)
            << c.spec;
        EXPECT_EQ(size, c.size) << c.spec;
        EXPECT_EQ(family, c.family) << c.spec;
        EXPECT_EQ(style, c.style) << c.spec;
        EXPECT_EQ(weight, c.weight) << c.spec;
        EXPECT_EQ(underlined, c.underlined) << c.spec;
        EXPECT_EQ(face, c.face ? wxString(c.face) : gui.GetFaceName()) << c.spec;
        EXPECT_EQ(systemFont, c.systemFont) << c.spec;
    }

    int size, family, style, weight;
    bool underlined;
    wxString face, systemFont;
    // A bare system font name, with no colon or fields, takes its values from that font.
    EXPECT_TRUE(wbFontSpecToFont(wxT("wxSYS_DEFAULT_GUI_FONT"), size, family, style, weight,
                                 underlined, face, systemFont));
    EXPECT_EQ(size, gui.GetPointSize());
    EXPECT_EQ(face, gui.GetFaceName());
    EXPECT_EQ(systemFont, wxT("wxSYS_DEFAULT_GUI_FONT"));
}

TEST(FontSpecFonts, MakesFontsAndWritesThemBack)
{
    wxFont font;
    // An empty text is refused and the font object stays invalid, which the next line checks.
    EXPECT_FALSE(wbFontSpecToFont(wxEmptyString, font));
    EXPECT_FALSE(font.IsOk());

    // an unreadable text still gives a 10-point font
    ASSERT_TRUE(wbFontSpecToFont(wxT("-1"), font));
    EXPECT_EQ(font.GetPointSize(), 10);

    ASSERT_TRUE(wbFontSpecToFont(wxT("12, wxSWISS, wxITALIC, wxBOLD, true, DejaVu Sans"), font));
    EXPECT_EQ(font.GetPointSize(), 12);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(font.GetUnderlined());
    EXPECT_EQ(font.GetFaceName(), wxT("DejaVu Sans"));

    wxString spec;
    // An invalid font cannot be described: the call reports failure and the text is empty.
    EXPECT_FALSE(wbFontToFontSpec(wxFont(), spec));
    EXPECT_TRUE(spec.empty());

    // Round trips; the family comes back from the face name on this
    // toolkit, so each face is one the family maps to.
    struct Case
    {
        wxFontFamily family;
        const char* face;
        wxFontStyle style;
        wxFontWeight weight;
        bool underlined;
    };
    const Case cases[] = {
        { wxFONTFAMILY_SWISS, "DejaVu Sans", wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false },
        { wxFONTFAMILY_ROMAN, "DejaVu Serif", wxFONTSTYLE_ITALIC, wxFONTWEIGHT_LIGHT, true },
        { wxFONTFAMILY_SWISS, "DejaVu Sans", wxFONTSTYLE_SLANT, wxFONTWEIGHT_NORMAL, true },
    };
    for (const Case& c : cases)
    {
        // 15 differs from the parser's fallback size of 10, so a size lost on the way would show.
        const wxFont original(wxFontInfo(15).Family(c.family).Style(c.style).Weight(c.weight)
                                  .Underlined(c.underlined).FaceName(c.face));
        // The same spec variable serves every round, so the writer has to replace its content
        // instead of adding to it.
        ASSERT_TRUE(wbFontToFontSpec(original, spec));
        wxFont back;
        ASSERT_TRUE(wbFontSpecToFont(spec, back)) << spec;
        EXPECT_EQ(back.GetPointSize(), 15) << spec;
        EXPECT_EQ(back.GetFamily(), c.family) << spec;
        EXPECT_EQ(back.GetStyle(), c.style) << spec;
        EXPECT_EQ(back.GetWeight(), c.weight) << spec;
        EXPECT_EQ(back.GetUnderlined(), c.underlined) << spec;
        EXPECT_EQ(back.GetFaceName(), c.face) << spec;
    }
    // Pins the exact text: current constant names, a comma and a space between fields, and the
    // underline flag as a word.
    ASSERT_TRUE(wbFontToFontSpec(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).Bold().FaceName(
                                     wxT("DejaVu Sans"))),
                                 spec));
    EXPECT_EQ(spec, wxT("12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, DejaVu Sans"));

    // An unknown name is reported through an invalid font, as there is no separate result flag.
    EXPECT_FALSE(wbSystemFontNameToFont(wxT("nosuch")).IsOk());
    EXPECT_TRUE(wbSystemFontNameToFont(wxT("wxSYS_SYSTEM_FONT")).IsOk());
}
