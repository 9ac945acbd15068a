#ifndef QS_BENCH_BENCHWINDOW_H
#define QS_BENCH_BENCHWINDOW_H

// What the benchmarks that time the program's windows share: an
// application core made the way the program makes it (with or without
// windows), and the main frame opened and closed around a timed piece.

#include "app/appsettings.h"
#include "app/htmleditor.h"
#include "generate/hegenerate.h"
#include "app/htmlframe.h"
#include "framework/pmroot.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "help/texteditor.h"
#include "projectmaker.h"

#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>

#include <functional>

class qsBenchCore : public heAppCore
{
public:
    // resources: the application folder; gui: whether windows are made.
    qsBenchCore(bool gui, const wxString& resources)
    {
        m_gui = gui;
        heInstallGeneration();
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

// A benchmark project in folder: pages in parts of 50, page n holding
// text(n), saved. An exit status: 0 when it was made.
inline int qsMakeBenchProject(const wxString& folder, int pages, const std::function<wxString(int)>& text)
{
    const int pagesPerPart = 50;
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return 1;
    heProjectManager manager;
    manager.SetIOMethod(2);
    pmDocumentTemplate* pageTemplate = qsPrepareManager(manager);
    heProject* project = wxDynamicCast(manager.New(folder + wxT("/project.qsx"), false), heProject);
    if (!project || !project->GetHelpRootNode())
        return 1;
    pmDocument* parent = nullptr;
    for (int n = 0; n < pages; ++n)
    {
        if (n % pagesPerPart == 0)
        {
            parent = manager.CreateNewDocument(wxString::Format(wxT("Part %d"), n / pagesPerPart), pageTemplate,
                                               project->GetHelpRootNode(), nullptr, wxEmptyString);
            if (!parent)
                return 1;
        }
        auto* page = wxDynamicCast(manager.CreateNewDocument(wxString::Format(wxT("Page %d"), n), pageTemplate,
                                                             parent, nullptr, wxEmptyString),
                                   heTextEditorDocument);
        if (!page)
            return 1;
        page->SetText(text(n));
        page->SetLoaded(true);
        page->SetModified(true);
        if (!page->Save())
            return 1;
    }
    return project->Save() ? 0 : 1;
}

class qsBenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

#endif
