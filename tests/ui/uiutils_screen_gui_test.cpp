// Colours, text layout, displays, the clipboard and bitmap scaling: the
// helpers that need a display but no window tree.
#include "ui/uiutils.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/colordlg.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <vector>

namespace
{

// Closes the colour dialog with a button and notes its title. The colour
// comes from the dialog's own widget, which starts at the initial colour.
class ExpectColourDialog : public wxExpectModalBase<wxColourDialog, ExpectColourDialog>
{
public:
    // The string is written when the dialog is invoked, so it must outlive this object.
    ExpectColourDialog(int id, wxString* title) : m_id(id), m_title(title) {}

protected:
    // Called in place of showing the dialog modally. The returned id becomes the result of
    // ShowModal, as if that button had been pressed.
    int OnInvoked(wxColourDialog* dialog) const override
    {
        *m_title = dialog->GetTitle();
        return m_id;
    }

private:
    int m_id;
    // Not owned. OnInvoked is const, so the title leaves through this pointer instead of a plain
    // member.
    wxString* m_title;
};

// A white bitmap with a DC for FormatText.
struct Canvas
{
    // The bitmap is declared before the DC and so is constructed first, which the DC needs to
    // select it. Swapping the two members would break this.
    Canvas() : bitmap(300, 200, 24), dc(bitmap)
    {
        // Clear paints with the background brush, so the brush has to be set first.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
        dc.SetTextForeground(*wxBLACK);
    }
    // Measured in the canvas font, so that tests can state widths in words and not depend on the
    // pixel sizes of the installed font.
    int Width(const wxString& text)
    {
        return dc.GetTextExtent(text).x;
    }
    int LineHeight()
    {
        return dc.GetTextExtent(wxT("X")).y;
    }
    // The box holding every non-white pixel.
    wxRect Ink()
    {
        // The bitmap is taken out of the DC while its pixels are read, then selected again so that
        // the canvas can still be drawn on.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        // The box starts inside out, so the first dark pixel sets all four sides. If there is
        // none, right stays -1 and the result is an empty rectangle.
        int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
        // The text is black on white, so the red channel alone decides. Pale pixels at smoothed
        // glyph edges, 128 and above, are not counted.
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) < 128)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

}  // namespace

TEST(UIColoursGui, SystemColoursAsHtmlText)
{
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxString background = UIUtilities::GetHtmlSystemBackgroundColour();
    // Two upper-case hex digits for each channel, so 255, 255, 255 becomes #FFFFFF.
    EXPECT_EQ(background, wxString::Format("#%02X%02X%02X", window.Red(), window.Green(),
                                           window.Blue()));
    EXPECT_EQ(UIUtilities::GetHtmlSystemTextColour(),
              wxString::Format("#%02X%02X%02X", text.Red(), text.Green(), text.Blue()));
    EXPECT_EQ(UIUtilities::GetHtmlSystemBodyColours(),
              wxT("bgcolor=\"") + background + wxT("\" text=\"") +
                  UIUtilities::GetHtmlSystemTextColour() + wxT("\""));
}

// Run in a child process with the theme set, as GTK reads it once.
TEST(UIColoursGui, DarkThemeProbe)
{
    // In an ordinary run the variable is unset and the test is skipped. The next test sets it for
    // its child process.
    if (!wxGetEnv(wxT("QS_DARK_THEME_PROBE"), nullptr))
        GTEST_SKIP() << "only run by DarkThemeFollowsTheWindowColour";
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    // The parent parses this line, so its format must agree with the sscanf there. The sum runs
    // from 0 to 765.
    std::printf("probe sum=%d dark=%d\n", window.Red() + window.Green() + window.Blue(),
                UIUtilities::UsingDarkTheme() ? 1 : 0);
}

TEST(UIColoursGui, DarkThemeFollowsTheWindowColour)
{
    EXPECT_FALSE(UIUtilities::UsingDarkTheme()) << "the default theme is light";
    std::string self(wxStandardPaths::Get().GetExecutablePath().utf8_str());
    std::string out;
    // The child is this same executable, limited to the probe by the filter. env sets both
    // variables for the child alone, so the theme of this process stays as it is.
    ASSERT_EQ(qsRunProgram({"env", "QS_DARK_THEME_PROBE=1", "GTK_THEME=Adwaita:dark", self,
                            "--gtest_filter=UIColoursGui.DarkThemeProbe"},
                           &out),
              0);
    // The test framework prints lines of its own around the probe's, so the marker is searched
    // for.
    const size_t at = out.find("probe sum=");
    ASSERT_NE(at, std::string::npos) << out;
    int sum = 0, dark = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "probe sum=%d dark=%d", &sum, &dark), 2);
    // Less than 80 for each channel on average. This confirms that the theme took effect before
    // the answer of UsingDarkTheme is judged.
    EXPECT_LT(sum, 240) << "the dark theme has a dark window colour";
    EXPECT_EQ(dark, 1);
}

TEST(UIColoursGui, TheColourDialogGivesTheChosenColourOrNothing)
{
    wxString title;
    {
        // The macro fails the test if the expected dialog does not appear while the block runs.
        wxTEST_DIALOG(
            {
                EXPECT_EQ(UIUtilities::GetColourFromUserEx(nullptr, wxColour(1, 2, 3),
                                                           wxT("Pick one")),
                          wxColour(1, 2, 3));
            },
            ExpectColourDialog(wxID_OK, &title));
    }
    EXPECT_EQ(title, wxT("Pick one"));
    {
        // Cancelling gives an invalid colour, which callers can tell from a chosen one with IsOk.
        wxTEST_DIALOG(
            {
                EXPECT_FALSE(UIUtilities::GetColourFromUserEx(nullptr, *wxRED).IsOk());
            },
            ExpectColourDialog(wxID_CANCEL, &title));
    }
}

TEST(FormatText, LinesBreakAtWordsNewlinesAndPercentN)
{
    Canvas canvas;
    // Exactly wide enough for two words, so a third has to go to a second line.
    const int width = canvas.Width(wxT("aaaa bbbb"));
    const int line = canvas.LineHeight();
    struct Row
    {
        wxString text;
        int lines;
    };
    // A carriage return with a newline is one break, not two. Empty text has no lines and so no
    // height.
    const std::vector<Row> rows = {
        {wxT("aaaa bbbb"), 1},
        {wxT("aaaa bbbb cccc"), 2},
        {wxT("aaaa\nbbbb"), 2},
        {wxT("aaaa\r\nbbbb"), 2},
        {wxT("aaaa\rbbbb"), 2},
        {wxT("aaaa%nbbbb"), 2},
        {wxT("aaaa\n\nbbbb"), 3},       // two in a row leave an empty line
        {wxT("a%%n"), 1},               // "%%" is kept, so no line break follows
        {wxT("50%"), 1},                // a percent sign at the end stays
        {wxT(""), 0},
        {wxString(wxT('x'), 400), 0},  // filled in below: broken by characters
    };
    for (const Row& row : rows)
    {
        // A height left unwritten would stay -1 and could not pass for the 0 of empty text.
        int height = -1;
        ASSERT_TRUE(UIUtilities::FormatText(canvas.dc, row.text, wxRect(0, 0, width, 200), 0,
                                            true, &height));
        if (row.text.length() == 400)
        {
            // Whole letters per line, then lines rounded up: a width of 64 and letters of 6 give
            // 10 per line and (400 + 9) / 10 = 40 lines. One line of difference is allowed, as a
            // run of letters may not measure exactly like single ones. The row is known by its
            // length, and its own line count is not used.
            const int perLine = width / canvas.Width(wxT("x"));
            const int expected = (400 + perLine - 1) / perLine;
            EXPECT_NEAR(height / line, expected, 1);
            EXPECT_GT(height / line, 10);
        }
        else
        {
            EXPECT_EQ(height, row.lines * line) << row.text;
        }
    }
    EXPECT_EQ(canvas.Ink(), wxRect()) << "measuring draws nothing";
}

TEST(FormatText, AlignmentAndClipping)
{
    const wxRect box(20, 20, 200, 100);
    struct Row
    {
        int flags;
        bool right, centred, bottom, middle;
    };
    const std::vector<Row> rows = {
        {0, false, false, false, false},
        {UIUtilities::FORMAT_RIGHT, true, false, false, false},
        {UIUtilities::FORMAT_CENTRE, false, true, false, false},
        {UIUtilities::FORMAT_BOTTOM, false, false, true, false},
        {UIUtilities::FORMAT_CENTRE_VERTICAL, false, false, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flags);
        // A fresh canvas for each row, so that the ink of one alignment does not widen the box of
        // the next.
        Canvas canvas;
        int height = 0;
        ASSERT_TRUE(UIUtilities::FormatText(canvas.dc, wxT("Word"), box, row.flags, false, &height));
        const wxRect ink = canvas.Ink();
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_TRUE(box.Contains(ink));
        const int inkMiddleX = ink.x + ink.width / 2;
        const int inkMiddleY = ink.y + ink.height / 2;
        // The box spans 20 to 219. For ink 30 wide the middle is expected at 219 - 15 = 204 on the
        // right, 20 + 100 = 120 when centred and 20 + 15 = 35 on the left.
        const int expectedX = row.right     ? box.GetRight() - ink.width / 2
                              : row.centred ? box.x + box.width / 2
                                            : box.x + ink.width / 2;
        // Uses the height of the line, since the ink fills only part of it. That is also why the
        // vertical tolerance is half a line: with a height of 16 the middles are 111, 70 and 28,
        // each within 8.
        const int expectedY = row.bottom   ? box.GetBottom() - height / 2
                              : row.middle ? box.y + box.height / 2
                                           : box.y + height / 2;
        EXPECT_NEAR(inkMiddleX, expectedX, 4);
        EXPECT_NEAR(inkMiddleY, expectedY, height / 2);
    }

    // Too much text for the box: centring never starts above the top, and
    // nothing is drawn outside the box.
    Canvas canvas;
    const wxRect small(30, 30, 60, 20);
    wxString many;
    // Ten lines in a box 20 pixels high, so plain centring would put the first line above the box.
    for (int i = 0; i < 10; ++i)
        many << wxT("line\n");
    ASSERT_TRUE(UIUtilities::FormatText(canvas.dc, many, small,
                                        UIUtilities::FORMAT_CENTRE_VERTICAL | UIUtilities::FORMAT_CENTRE));
    const wxRect ink = canvas.Ink();
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(small.Contains(ink));
    // The few pixels allow for the gap between the top of a line and its letters.
    EXPECT_LT(ink.y, small.y + 6) << "starts at the top";
}

TEST(Displays, RectanglesAreKeptOnTheDisplays)
{
    ASSERT_GE(wxDisplay::GetCount(), 1u);
    // The client area leaves out panels and taskbars. The rows are written relative to it, so they
    // hold for any screen size and origin.
    const wxRect area = wxDisplay(0u).GetClientArea();
    const int x = area.x, y = area.y, w = area.width, h = area.height;
    struct Row
    {
        wxRect rect;
        wxRect fixed;
        bool wholly;
    };
    // With an area of 1000 by 800 at the origin, the second row starts at 950, 780 and is moved to
    // 900, 720, so that it ends exactly at the edges. The size is cut only where it exceeds the
    // area.
    const std::vector<Row> rows = {
        {wxRect(x + 10, y + 10, 100, 80), wxRect(x + 10, y + 10, 100, 80), true},
        // Sticking out at the right and bottom: moved back.
        {wxRect(x + w - 50, y + h - 20, 100, 80), wxRect(x + w - 100, y + h - 80, 100, 80), false},
        // Wider and taller than the area: cut to it.
        {wxRect(x + 10, y + 10, w + 50, h + 50), wxRect(x, y, w, h), false},
        // Corner on no display: to the first area's origin, cut there.
        {wxRect(x + w + 500, y + 10, 100, 80), wxRect(x, y, 100, 80), false},
        {wxRect(x - 5000, y - 5000, w * 2, 50), wxRect(x, y, w, 50), false},
        // Default position or size: left alone and counted as on a display.
        {wxRect(wxDefaultPosition, wxSize(100, 100)), wxRect(wxDefaultPosition, wxSize(100, 100)), true},
        {wxRect(wxPoint(x + w + 500, 0), wxDefaultSize), wxRect(wxPoint(x + w + 500, 0), wxDefaultSize), true},
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        wxRect rect = rows[i].rect;
        // Asked first, because the next call changes the rectangle in place. That call succeeds
        // whether or not anything had to be moved.
        EXPECT_EQ(UIUtilities::IsWhollyOnOneDisplay(rect), rows[i].wholly) << "row " << i;
        ASSERT_TRUE(UIUtilities::FixWindowRectForAvailableDisplays(rect));
        EXPECT_EQ(rect, rows[i].fixed) << "row " << i;
    }

    wxPoint on(x + 5, y + 5);
    ASSERT_TRUE(UIUtilities::FixWindowPositionForAvailableDisplays(on));
    EXPECT_EQ(on, wxPoint(x + 5, y + 5));
    // Beyond the corner of the first area; a bare position goes to the area's origin, not to its
    // nearest edge.
    wxPoint off(x + w + 10, y + h + 10);
    ASSERT_TRUE(UIUtilities::FixWindowPositionForAvailableDisplays(off));
    EXPECT_EQ(off, area.GetPosition());
}

TEST(Clipboard, DataGoesToTheClipboardGiven)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard must be open for this, and it takes ownership of the data object.
    EXPECT_TRUE(UIUtilities::SetData(wxTheClipboard, new wxTextDataObject(wxT("first"))));
    wxTheClipboard->Close();
    // Closed and opened again, so the text is read back from the clipboard after the first session
    // has ended.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    EXPECT_EQ(text.GetText(), wxT("first"));
    EXPECT_TRUE(UIUtilities::AddData(wxTheClipboard, new wxTextDataObject(wxT("second"))));
    wxTheClipboard->Close();
    // No clipboard: refused, and the data is not leaked.
    EXPECT_FALSE(UIUtilities::AddData(nullptr, new wxTextDataObject(wxT("x"))));
    EXPECT_FALSE(UIUtilities::SetData(nullptr, new wxTextDataObject(wxT("x"))));
}

TEST(BitmapScaling, ScaledSizesAndDoubleResolutionNames)
{
    wxBitmap single(wxImage(32, 20));
    // The same 32 by 20 pixels at scale 2 count as 16 by 10, which is what the scaled sizes
    // report.
    wxBitmap doubled(wxImage(32, 20), -1, 2.0);
    EXPECT_EQ(wxBitmapGetScaledWidth(single), 32);
    EXPECT_EQ(wxBitmapGetScaledHeight(doubled), 10);
    EXPECT_EQ(wxBitmapGetScaledSize(doubled), wxSize(16, 10));
    EXPECT_EQ(HiDPI::GetScaledBitmapWidth(doubled), 16);
    EXPECT_EQ(HiDPI::GetScaledBitmapHeight(single), 20);

    struct Row
    {
        const wxBitmap* bitmap;
        const char* name;
        const char* expected;
    };
    // The mark goes before the first dot, not before the extension, and a bitmap at scale 1 keeps
    // its name.
    const std::vector<Row> rows = {
        {&single, "icon.png", "icon.png"},
        {&doubled, "icon.png", "icon@2x.png"},
        {&doubled, "a.b.png", "a@2x.b.png"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HiDPI::MakeScaledBitmapName(row.name, *row.bitmap), row.expected) << row.name;
}

TEST(BitmapScaling, WindowFactorsTimesTheEmulation)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("scale"));
    // Read from the window, so that the checks hold on displays of any scale.
    const double own = frame->GetContentScaleFactor();
    // A static shared by the whole process. It multiplies the content scale but not the bitmap
    // scale, and is put back to 1.0 below so that later checks see real factors.
    HiDPI::sm_scaleEmulation = 1.5;
    EXPECT_DOUBLE_EQ(HiDPI::GetContentScaleFactor(frame), own * 1.5);
    EXPECT_DOUBLE_EQ(HiDPI::GetBitmapScale(frame), own);
    HiDPI::sm_scaleEmulation = 1.0;
    EXPECT_DOUBLE_EQ(HiDPI::OSXGetContentScaleFactor(), wxDisplay(0u).GetScaleFactor());
    // A window at scale 1 gains nothing from artwork at 2.
    if (own == 1.0)
    {
        EXPECT_FALSE(HiDPI::BenefitsFromBitmapScaling(frame, 2.0));
    }
    frame->Destroy();
}
