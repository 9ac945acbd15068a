// Work beside the windows: while it runs on its thread the windows are
// painted, and what it does is done when the call returns.

#include "support/screenshot.h"
#include "ui/paintwhile.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(RunWhilePainting, TheWindowsArePaintedWhileTheWorkRuns)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("beside"), wxPoint(40, 40), wxSize(300, 200));
    wxPanel* panel = new wxPanel(frame);
    frame->Show();
    qsLetWindowsSettle(5);
    std::atomic<int> paints(0);
    panel->Bind(wxEVT_PAINT, [&paints, panel](wxPaintEvent&) {
        wxPaintDC dc(panel);
        ++paints;
    });
    // The work waits for a painting that only the window's thread can do.
    bool sawPaint = false;
    bool ran = false;
    panel->Refresh();
    qsRunWhilePainting([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (paints == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawPaint = paints > 0;
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(sawPaint) << "the window stood unpainted while the work ran";
    frame->Destroy();
    qsLetWindowsSettle(2);
}

TEST(RunWhilePainting, WhatTheWorkDidIsDoneWhenItReturns)
{
    // Many short pieces of work one after the other, as a caller would.
    int sum = 0;
    for (int i = 1; i <= 10; ++i)
        qsRunWhilePainting([&sum, i] { sum += i; });
    EXPECT_EQ(sum, 10 * 11 / 2);
}
