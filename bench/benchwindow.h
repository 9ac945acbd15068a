#ifndef QS_BENCH_BENCHWINDOW_H
#define QS_BENCH_BENCHWINDOW_H

// What the benchmarks that time the program's windows share: an
// application core made the way the program makes it (with or without
// windows), and the main frame opened and closed around a timed piece.

#include "app/appsettings.h"
#include "app/htmleditor.h"
#include "app/htmlframe.h"
#include "framework/pmroot.h"
#include "help/heprojman.h"

#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>

class qsBenchCore : public heAppCore
{
public:
    // resources: the application folder; gui: whether windows are made.
    qsBenchCore(bool gui, const wxString& resources)
    {
        m_gui = gui;
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        wxImage::AddHandler(new wxXPMHandler);
        wxImage::AddHandler(new wxPNGHandler);
        SetAppDir(resources);
        CreateManager();
        GetSettings()->Init();
        GetSettings()->m_showWelcomeDialog = false;
        PrepareManager(false);
        GetProjectManager()->SetKeepRecentFiles(false);
    }
};

// The main frame as the program shows it at start, painted.
inline HtmlEditorFrame* qsOpenBenchWindow(qsBenchCore& core)
{
    HtmlEditorFrame* frame = core.CreateMainFrame();
    heProjectManager* manager = core.GetProjectManager();
    manager->InitializeRoot();
    manager->DisplayDocument(manager->GetRootNode(), true, nullptr);
    frame->Show();
    wxTheApp->Yield(true);
    return frame;
}

inline void qsCloseBenchWindow(qsBenchCore& core, HtmlEditorFrame* frame)
{
    heProjectManager* manager = core.GetProjectManager();
    manager->Close(true);
    manager->ClearAllViews();
    manager->SetTreeCtrl(nullptr);
    manager->SetListCtrl(nullptr);
    manager->SetSplitterWindow(nullptr);
    frame->Destroy();
    wxTheApp->Yield(true);
}

class qsBenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

#endif
