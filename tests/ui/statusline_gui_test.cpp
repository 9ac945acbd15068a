#include "support/screenshot.h"
#include "ui/statusline.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace
{
// The pixels the display server shows in a rectangle of the screen, as
// they are now: nothing is let paint first.
std::string ShownPixels(const wxRect& rect)
{
    std::string pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return pixels;
    XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                             unsigned(rect.height), AllPlanes, ZPixmap);
    if (shot)
    {
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
                pixels += std::to_string(XGetPixel(shot, x, y)) + ',';
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return pixels;
}
} // namespace

TEST(StatusLine, ANewTextIsPaintedWhenTheWindowsAreLetPaintAsLongWorkDoes)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("status"), wxPoint(40, 40), wxSize(640, 200));
    qsStatusLine* line = new qsStatusLine(frame, wxID_ANY, wxSTB_DEFAULT_STYLE, wxT("status_line"));
    frame->SetStatusBar(line);
    frame->Show();
    qsLetWindowsSettle(10);
    wxRect field;
    ASSERT_TRUE(line->GetFieldRect(0, field));
    field.SetPosition(line->ClientToScreen(field.GetPosition()));
    const std::string empty = ShownPixels(field);
    ASSERT_FALSE(empty.empty());

    // Long work lets the windows paint after telling a step, as the
    // progress does, yielding for the window events only; its steps come a
    // fifth of a second apart, more than the frame the display paints in.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const char* const steps[] = {
        "Page 12 of 2000: Übersicht der Preise",
        "Page 13 of 2000: 价格概览",
        "Page 14 of 2000: „Preise“ ‚einzeln‘ “quoted”",
    };
    std::string before = empty;
    for (const char* step : steps)
    {
        wxMilliSleep(50);
        const wxString text = wxString::FromUTF8(step);
        line->SetStatusText(text);
        EXPECT_EQ(line->GetStatusText(), text);
        loop.YieldFor(wxEVT_CATEGORY_UI);
        const std::string shown = ShownPixels(field);
        EXPECT_TRUE(shown != before) << step;
        before = shown;
    }
    qsSaveScreenshot(line, wxT("status_line_step"));

    // Back to no text: the field is painted empty again.
    wxMilliSleep(50);
    line->SetStatusText(wxEmptyString);
    loop.YieldFor(wxEVT_CATEGORY_UI);
    EXPECT_TRUE(ShownPixels(field) == empty);
    frame->Destroy();
    qsLetWindowsSettle(2);
}
