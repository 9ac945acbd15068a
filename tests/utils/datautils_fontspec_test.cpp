// Font specification texts that need no font object: names, the string form
// of the parser and the source-code form.

#include "utils/datautils.h"

#include <gtest/gtest.h>

#include <wx/settings.h>

TEST(FontSpec, RecognisesSystemFontNames)
{
    // 99 is only a starting value that shows whether the function writes to the variable.
    int id = 99;
    EXPECT_TRUE(wbCheckSystemFontName(wxT("wxSYS_DEFAULT_GUI_FONT"), &id));
    EXPECT_EQ(id, wxSYS_DEFAULT_GUI_FONT);
    // The id pointer may be left out when only the yes or no answer matters.
    EXPECT_TRUE(wbCheckSystemFontName(wxT("wxSYS_OEM_FIXED_FONT")));
    // Names are matched with their case, and a miss writes -1, so the id of the earlier success
    // does not linger.
    EXPECT_FALSE(wbCheckSystemFontName(wxT("wxsys_default_gui_font"), &id));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(wbCheckSystemFontName(wxEmptyString, nullptr));
}

// Each converter swaps the leading wx for its own prefix unless that prefix is already there. It
// does not check that the name suits the kind: wxSWISS becomes wxFONTSTYLE_SWISS when read as a
// style, and a full family name is nested inside the style prefix. Text that does not start with
// wx, such as "default" or f(wxSWISS), is returned unchanged.
TEST(FontSpec, TurnsOldNamesIntoCurrentOnes)
{
    struct Case
    {
        const char* name;
        const char* family;
        const char* style;
        const char* weight;
    };
    const Case cases[] = {
        { "wxSWISS", "wxFONTFAMILY_SWISS", "wxFONTSTYLE_SWISS", "wxFONTWEIGHT_SWISS" },
        { "wxFONTFAMILY_ROMAN", "wxFONTFAMILY_ROMAN", "wxFONTSTYLE_FONTFAMILY_ROMAN",
          "wxFONTWEIGHT_FONTFAMILY_ROMAN" },
        { "wxBOLD", "wxFONTFAMILY_BOLD", "wxFONTSTYLE_BOLD", "wxFONTWEIGHT_BOLD" },
        { "wxFONTWEIGHT_BOLD", "wxFONTFAMILY_FONTWEIGHT_BOLD", "wxFONTSTYLE_FONTWEIGHT_BOLD",
          "wxFONTWEIGHT_BOLD" },
        { "f(wxSWISS)", "f(wxSWISS)", "f(wxSWISS)", "f(wxSWISS)" },
        { "SWISS", "SWISS", "SWISS", "SWISS" },
        { "default", "default", "default", "default" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(wbFontFamilyOldToNew(c.name), c.family) << c.name;
        EXPECT_EQ(wbFontStyleOldToNew(c.name), c.style) << c.name;
        EXPECT_EQ(wbFontWeightOldToNew(c.name), c.weight) << c.name;
    }
}

// Covers the overload that fills texts. Even a rejected text sets family, style and weight to
// their defaults and empties the face, while size and underline keep their old content. A bare
// system font name gives "default" for each field. A field that is present but empty stays empty:
// "8,,wxITALIC" has no family, although "8" alone would get wxFONTFAMILY_SWISS.
TEST(FontSpec, ParsesIntoTexts)
{
    struct Case
    {
        const char* spec;
        bool ok;
        // Kept as text, so a scale factor comes through unevaluated, including the space after the
        // colon in " *1.5".
        const char* size;
        const char* family;
        const char* style;
        const char* weight;
        // "?" here means that the text had no underline field; a given one comes out in lower
        // case, so YES becomes yes.
        const char* underlined;
        const char* face;
        // An unknown name before the colon empties this and the fields after it are still read:
        // "nosuch:8" gives size 8.
        const char* systemFont;
    };
    // Outputs start as "?" so that left-alone ones show.
    const Case cases[] = {
        { "", false, "?", "wxFONTFAMILY_SWISS", "wxFONTSTYLE_NORMAL", "wxFONTWEIGHT_NORMAL", "?", "", "?" },
        { "12", true, "12", "wxFONTFAMILY_SWISS", "wxFONTSTYLE_NORMAL", "wxFONTWEIGHT_NORMAL", "?", "", "?" },
        { "-1", true, "-1", "wxFONTFAMILY_SWISS", "wxFONTSTYLE_NORMAL", "wxFONTWEIGHT_NORMAL", "?", "", "?" },
        { "0", false, "?", "wxFONTFAMILY_SWISS", "wxFONTSTYLE_NORMAL", "wxFONTWEIGHT_NORMAL", "?", "", "?" },
        { "abc", false, "?", "wxFONTFAMILY_SWISS", "wxFONTSTYLE_NORMAL", "wxFONTWEIGHT_NORMAL", "?", "", "?" },
        { "wxSYS_SYSTEM_FONT", true, "default", "default", "default", "default", "default", "default",
          "wxSYS_SYSTEM_FONT" },
        { "10, wxSWISS, wxNORMAL, wxBOLD, YES, Arial ", true, "10", "wxFONTFAMILY_SWISS",
          "wxFONTSTYLE_NORMAL", "wxFONTWEIGHT_BOLD", "yes", "Arial", "?" },
        { "wxSYS_DEFAULT_GUI_FONT: *1.5,default", true, " *1.5", "default", "wxFONTSTYLE_NORMAL",
          "wxFONTWEIGHT_NORMAL", "?", "", "wxSYS_DEFAULT_GUI_FONT" },
        { "nosuch:8", true, "8", "wxFONTFAMILY_SWISS", "wxFONTSTYLE_NORMAL", "wxFONTWEIGHT_NORMAL", "?",
          "", "" },
        { "8,,wxITALIC", true, "8", "", "wxFONTSTYLE_ITALIC", "wxFONTWEIGHT_NORMAL", "?", "", "?" },
    };
    for (const Case& c : cases)
    {
        // Set again in each round, so that nothing from the previous case can pass for output of
        // this one.
        wxString size = wxT("?"), family = wxT("?"), style = wxT("?"), weight = wxT("?"),
                 underlined = wxT("?"), face = wxT("?"), systemFont = wxT("?");
        // wxString arguments for size to underline select the text overload; with int and bool
        // variables the call would go to the one that yields values.
        EXPECT_EQ(wbFontSpecToFont(c.spec, size, family, style, weight, underlined, face, systemFont),
                  c.ok)
            << c.spec;
        EXPECT_EQ(size, c.size) << c.spec;
        EXPECT_EQ(family, c.family) << c.spec;
        EXPECT_EQ(style, c.style) << c.spec;
        EXPECT_EQ(weight, c.weight) << c.spec;
        EXPECT_EQ(underlined, c.underlined) << c.spec;
        EXPECT_EQ(face, c.face) << c.spec;
        EXPECT_EQ(systemFont, c.systemFont) << c.spec;
    }
}

// The result is C++ source text for a wxFont constructor call. A "default" field after a system
// font name becomes a query on that font, so it is resolved when the generated code runs; for
// example, *1.5 becomes int(...GetPointSize()*1.5), which cuts off the fraction. A size of 0 turns
// into the point size of wxNORMAL_FONT, whereas an unreadable one turns into -1. An empty text
// gives the plain wxFont().
TEST(FontSpec, WritesConstructorExpressions)
{
    struct Case
    {
        const char* spec;
        const char* code;
    };
    const Case cases[] = {
        { "", "wxFont()" },
        { "wxSYS_SYSTEM_FONT",
          "wxFont(wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetPointSize(), "
          "wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetFamily(), "
          "wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetStyle(), "
          "wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetWeight(), "
          "wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetUnderlined(), "
          "wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetFaceName())" },
        { "10, wxSWISS, wxNORMAL, wxBOLD, yes, Arial",
          "wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, true, wxT(\"Arial\"))" },
        { "wxSYS_DEFAULT_GUI_FONT:*1.5, default, wxITALIC, default, default, default",
          "wxFont(int(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize()*1.5), "
          "wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFamily(), wxFONTSTYLE_ITALIC, "
          "wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetWeight(), "
          "wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetUnderlined(), "
          "wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName())" },
        { "0,wxROMAN", "wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, "
                       "wxFONTWEIGHT_NORMAL, false, wxT(\"\"))" },
        // unreadable: the defaults with the toolkit's default size
        { "abc", "wxFont(-1, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT(\"\"))" },
        { "12", "wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT(\"\"))" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wbFontSpecToCode(c.spec), c.code) << c.spec;
}
