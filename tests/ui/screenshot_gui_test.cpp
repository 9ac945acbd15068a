// The test helper that saves pictures of windows: the picture must hold what
// the window painted, not an empty or black bitmap.
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

TEST(Screenshot, ThePictureHoldsWhatTheWindowPainted)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("picture"), wxPoint(20, 20),
                                 wxSize(240, 160));
    // Two children side by side, so the frame does not stretch one over all.
    wxPanel* left = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(100, 400));
    left->SetBackgroundColour(*wxRED);
    wxPanel* right = new wxPanel(frame, wxID_ANY, wxPoint(100, 0), wxSize(400, 400));
    right->SetBackgroundColour(*wxBLUE);
    frame->Show();
    const wxSize client = frame->GetClientSize();

    const wxString path = qsSaveScreenshot(frame, wxT("helper_check"));
    ASSERT_FALSE(path.empty());
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), client);
    // Each child's colour lands where the child is.
    EXPECT_EQ(wxColour(image.GetRed(10, 10), image.GetGreen(10, 10), image.GetBlue(10, 10)),
              *wxRED);
    const int x = client.x - 5;
    EXPECT_EQ(wxColour(image.GetRed(x, 10), image.GetGreen(x, 10), image.GetBlue(x, 10)),
              *wxBLUE);
    frame->Destroy();
    qsLetWindowsSettle(2);
}

TEST(Screenshot, NothingIsSavedForNoWindow)
{
    EXPECT_TRUE(qsSaveScreenshot(nullptr, wxT("none")).empty());
}
