#include "ui/paintwhile.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

void qsLetWindowsPaint()
{
    if (!wxTheApp || !wxTheApp->IsGUI())
        return;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop)
    {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        return;
    }
    wxAppTraits* traits = wxTheApp->GetTraits();
    std::unique_ptr<wxEventLoopBase> temporary(traits ? traits->CreateEventLoop() : nullptr);
    if (!temporary)
        return;
    wxEventLoopActivator active(temporary.get());
    temporary->YieldFor(wxEVT_CATEGORY_UI);
}

void qsRunWhilePainting(const std::function<void()>& work)
{
    if (!wxTheApp || !wxTheApp->IsGUI())
    {
        work();
        return;
    }
    // What is waiting to be painted now (a status line just set) is painted
    // before the work starts: work that ends within one wait would otherwise
    // leave it to the server's timing whether it shows at all.
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (window->IsShown())
            window->Update();
    }
    std::atomic<bool> done(false);
    std::thread thread;
    try
    {
        thread = std::thread([&work, &done] {
            work();
            done = true;
        });
    }
    catch (const std::system_error&)
    {
        work();
        return;
    }
    // At least once: what the work began with (a dialog gone) is painted
    // over however soon it ends.
    do
    {
        qsLetWindowsPaint();
        // Often enough for the windows, seldom enough to leave the work
        // the processor.
        if (!done)
            wxMilliSleep(20);
    } while (!done);
    thread.join();
}
