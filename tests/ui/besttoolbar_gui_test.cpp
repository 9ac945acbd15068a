/*
 * Checks how wxBestToolBar prepares its pictures and reports its size. The static picture and
 * colour functions are called directly, with a small masked square or plain colours, and the
 * results are read back as pixels. The fixture's bar sits in a frame that stays hidden until one
 * test shows it for a screenshot. The system option behind the disabled pictures is global to the
 * process, so a test sets it before use and the fixture resets it afterwards.
 */
#include "support/screenshot.h"
#include "ui/besttoolbar.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sysopt.h>

namespace
{
// A 16 x 16 red square with a transparent border of 4 pixels.
wxBitmap MaskedSquare()
{
    wxBitmap bitmap(16, 16, 24);
    {
        // The inner block ends the memory DC before the mask is made, as a bitmap should not be
        // read or copied while a DC still has it selected.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxRED_BRUSH);
        dc.SetPen(*wxRED_PEN);
        // This fills pixels 4 to 11 each way, so (8, 8) lies in the square and (1, 1) in the
        // border.
        dc.DrawRectangle(4, 4, 8, 8);
    }
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

wxColour At(const wxBitmap& bitmap, int x, int y)
{
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class ToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("tools"), wxPoint(30, 30), wxSize(320, 120));
        bar = new wxBestToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_TEXT);
    }
    void TearDown() override
    {
        wxSystemOptions::SetOption(wxT("osx.auitoolbar.nodisabled"), wxEmptyString);
        // A frame is deleted later, from the event loop, and takes the bar with it; settling lets
        // that happen before the next test.
        frame->Destroy();
        qsLetWindowsSettle(2);
    }
    wxFrame* frame = nullptr;
    wxBestToolBar* bar = nullptr;
};
} // namespace

TEST_F(ToolBarTest, DisabledImagesAreMadeHereOnlyWhenTheOptionIsOne)
{
    const wxBitmap square = MaskedSquare();
    wxBitmap given(16, 16, 24);
    struct Row
    {
        const char* option;
        bool passGiven;
        // Whether a disabled picture is expected; not looked at when one was given.
        bool made;
    };
    for (const Row& row : {Row{"", false, false}, Row{"0", false, false}, Row{"2", false, false},
                           Row{"1", false, true}, Row{"1", true, false}})
    {
        SCOPED_TRACE(row.option);
        wxSystemOptions::SetOption(wxT("osx.auitoolbar.nodisabled"), wxString(row.option));
        wxBitmap chosen =
            wxBestToolBar::ChooseDisabledBitmap(square, row.passGiven ? given : wxNullBitmap);
        if (row.passGiven)
        {
            // IsSameAs compares the shared bitmap data, not pixels, so the given bitmap itself
            // must come back even with the option at 1.
            EXPECT_TRUE(chosen.IsSameAs(given));
            continue;
        }
        EXPECT_EQ(chosen.IsOk(), row.made);
        if (row.made)
        {
            // The transparent border came out of the grey, not transparent.
            EXPECT_FALSE(chosen.GetMask());
            const wxColour border = At(chosen, 1, 1);
            EXPECT_EQ(border.Red(), border.Green());
            EXPECT_EQ(border.Green(), border.Blue());
            EXPECT_GE(border.Red(), 192);
            EXPECT_NE(At(chosen, 8, 8), border);
        }
    }
}

TEST_F(ToolBarTest, ToolsCarryTheirHelpAndTheBestSizeKeepsThePresentWidth)
{
    wxSystemOptions::SetOption(wxT("osx.auitoolbar.nodisabled"), 1);
    // No disabled bitmap is passed for this tool, so the valid one checked below has to be made by
    // the bar.
    bar->AddTool(101, wxT("Bold"), MaskedSquare(), wxT("Bold text"));
    bar->AddTool(102, wxT("Link"), MaskedSquare(), wxNullBitmap, wxITEM_NORMAL, wxT("Link"),
                 wxT("Insert a link"));
    bar->Realize();
    wxAuiToolBarItem* bold = bar->FindTool(101);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->GetShortHelp(), wxT("Bold text"));
    EXPECT_EQ(bold->GetLongHelp(), wxEmptyString);
    EXPECT_TRUE(bold->GetDisabledBitmapBundle().IsOk());
    EXPECT_EQ(bar->FindTool(102)->GetLongHelp(), wxT("Insert a link"));

    bar->SetSize(wxSize(260, 40));
    bar->SetMinSize(wxSize(10, 33));
    // The width is the present 260, and the height comes from the minimum size, 33, not from the
    // present 40.
    EXPECT_EQ(bar->GetBestSize(), wxSize(260, 33));
    bar->SetSize(wxSize(90, 40));
    // wxWidgets caches the best size, so the new width of 90 shows only once the cache is dropped.
    bar->InvalidateBestSize();
    EXPECT_EQ(bar->GetBestSize(), wxSize(90, 33));
    frame->Show();
    bar->EnableTool(102, false);
    bar->SetSize(wxSize(300, 40));
    qsSaveScreenshot(frame, wxT("ui_best_toolbar"));
}

TEST(ToolBarImages, OnADarkBarTheirLightnessIsMirroredAndTheRestKept)
{
    const wxColour light(0xF6, 0xF5, 0xF4), dark(0x35, 0x35, 0x35);
    // White becomes the bar's own lightness and black would become white, evenly in between: 0x80
    // on a bar of 0x35 gives 255 - 128 * (255 - 53) / 255 = 153.6, or 0x9A.
    const struct
    {
        wxColour colour;
        wxColour onDark;
    } cases[] = {
        // The strokes' ink: light, as far above the bar as it lay below white.
        {wxColour(0x23, 0x2B, 0x38), wxColour(0xD3, 0xD9, 0xE3)},
        {wxColour(0xFF, 0xFF, 0xFF), wxColour(0x35, 0x35, 0x35)},   // paper: the bar's own
        {wxColour(0x80, 0x80, 0x80), wxColour(0x9A, 0x9A, 0x9A)},   // middle grey: lighter
        {wxColour(0x2F, 0x6F, 0xD0), wxColour(0x5A, 0x8D, 0xDA)},   // a blue keeps its hue: lighter blue
        {wxColour(0x8E, 0x1F, 0x1B), wxColour(0xEA, 0x92, 0x8F)},   // dark red: light red
        {wxColour(0x23, 0x2B, 0x38, 0x80), wxColour(0xD3, 0xD9, 0xE3, 0x80)}, // transparency kept
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString());
        EXPECT_EQ(wxBestToolBar::ForBackground(c.colour, light), c.colour) << "a light bar changes nothing";
        const wxColour shown = wxBestToolBar::ForBackground(c.colour, dark);
        EXPECT_NEAR(shown.Red(), c.onDark.Red(), 1);
        EXPECT_NEAR(shown.Green(), c.onDark.Green(), 1);
        EXPECT_NEAR(shown.Blue(), c.onDark.Blue(), 1);
        EXPECT_EQ(shown.Alpha(), c.onDark.Alpha());
    }
}

TEST_F(ToolBarTest, OnADarkBarAToolsPictureIsMirroredAndItsTransparentPartsStay)
{
    const wxBitmap square = MaskedSquare();
    const wxBitmap shown = wxBestToolBar::ForBackground(square, wxColour(0x30, 0x30, 0x30));
    ASSERT_TRUE(shown.IsOk());
    const wxImage image = shown.ConvertToImage();
    ASSERT_TRUE(image.HasMask());
    // The border still shows what lies below; the red square comes out a
    // lighter red.
    EXPECT_TRUE(image.IsTransparent(1, 1));
    EXPECT_FALSE(image.IsTransparent(8, 8));
    const wxColour middle = At(shown, 8, 8);
    EXPECT_EQ(middle.Red(), 255);
    // Raising the lightness of pure red at a kept hue leaves red at 255 and lifts green and blue
    // equally from 0.
    EXPECT_GT(middle.Green(), 0);
    EXPECT_EQ(middle.Green(), middle.Blue());
    EXPECT_EQ(At(wxBestToolBar::ForBackground(square, *wxWHITE), 8, 8), *wxRED);
}
