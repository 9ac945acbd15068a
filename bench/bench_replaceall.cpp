// Replace All of one phrase on a 2,000-page project in the main window, with
// documents shown in tabs and without, the save of the changed pages, and
// how fast the window answers a menu with every page open in a tab;
// bench/replaceall_bench.sh runs the steps and checks the targets:
//   bench_replaceall make <folder> <pages>
//   bench_replaceall replace <resources folder> <project file> <tabs 0|1>
//     prints "replace_ms=", "save_ms=", "rss_kb=" (peak resident memory)
//   bench_replaceall menu <resources folder> <project file>
//     every page shown in a tab, then a menu opened (its items brought up
//     to date, as the toolkit does on opening it), one idle time and a
//     command; prints "menu_ms=" (the slowest of ten) and "tabs="

#include "benchwindow.h"
#include "app/hecommandids.h"
#include "framework/pmdoctemplate.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "pages/findreplace.h"
#include "utils/checkedcast.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Twice on every page, among text of a usual page's length.
const wxChar* const kPhrase = wxT("old product name");
const wxChar* const kReplacement = wxT("new product name");

long PeakKb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

wxString PageText(int n)
{
    wxString text = wxString::Format(wxT("<H1>Page %d</H1>\n<P>This page of the old product name tells "
                                         "how the thing works.</P>\n"),
                                     n);
    for (int i = 0; i < 12; ++i)
        text << wxT("<P>A paragraph of ordinary help text with a <A HREF=\"doc-1.htm\">link</A>, ")
             << wxT("some <B>bold</B> words and a list that goes on for a while, as help pages do.</P>\n");
    text << wxT("<P>See also the old product name reference.</P>\n");
    return text;
}

heProject* OpenInWindow(qsBenchCore& core, HtmlEditorFrame*& frame, const wxString& file, bool tabs)
{
    // As the General settings page applies the choice.
    core.GetSettings()->m_showDocumentsInTabs = tabs;
    core.GetProjectManager()->SetMultiDocumentMode(tabs);
    frame = qsOpenBenchWindow(core);
    heProject* project = pmCheckedCast<heProject>(core.GetProjectManager()->Open(file, true));
    wxTheApp->Yield(true);
    return project;
}

int Replace(const wxString& resources, const wxString& file, bool tabs)
{
    qsBenchCore core(true, resources);
    HtmlEditorFrame* frame = nullptr;
    heProject* project = OpenInWindow(core, frame, file, tabs);
    if (!project)
        return 1;
    heProjectManager* manager = core.GetProjectManager();
    // The writer has the project's first page in front of them.
    pmDocument* root = project->GetProjectRootNode();
    pmDocument* first = manager->FindNextDocument(manager->FindNextDocument(root, root), root);
    manager->ShowDocument(first, true, nullptr);
    wxTheApp->Yield(true);

    wxStopWatch watch;
    bool cancelled = false;
    const int count = heFindReplaceDialog::ReplaceAll(kPhrase, kReplacement, true, true, &cancelled);
    wxTheApp->Yield(true);
    const long replaceMs = watch.Time();

    watch.Start();
    const bool saved = manager->Save(true);
    const long saveMs = watch.Time();
    std::printf("replacements=%d\nreplace_ms=%ld\nsave_ms=%ld\nrss_kb=%ld\n", count, replaceMs, saveMs, PeakKb());
    const bool ok = !cancelled && count > 0 && saved && !project->IsModified();
    qsCloseBenchWindow(core, frame);
    return ok ? 0 : 1;
}

int Menu(const wxString& resources, const wxString& file)
{
    qsBenchCore core(true, resources);
    HtmlEditorFrame* frame = nullptr;
    heProject* project = OpenInWindow(core, frame, file, true);
    if (!project)
        return 1;
    heProjectManager* manager = core.GetProjectManager();
    pmDocument* root = project->GetProjectRootNode();
    size_t tabs = 0;
    for (pmDocument* doc = manager->FindNextDocument(root, root); doc; doc = manager->FindNextDocument(doc, root))
    {
        if (!pmCheckedCast<heTextEditorDocument>(doc) || doc->IsFolder())
            continue;
        manager->ShowDocument(doc, true, nullptr);
        if (doc->GetView())
            ++tabs;
        if (tabs % 100 == 0)
            wxTheApp->Yield(true);
    }
    wxTheApp->Yield(true);

    wxMenuBar* bar = frame->GetMenuBar();
    long slowest = 0;
    for (int round = 0; round < 10; ++round)
    {
        wxStopWatch watch;
        // The Edit menu opened: each of its items asks the frame whether it
        // is enabled, then the idle time that follows.
        const int edit = bar->FindMenu(wxT("Edit"));
        if (edit != wxNOT_FOUND)
            bar->GetMenu(size_t(edit))->UpdateUI(frame);
        wxTheApp->ProcessIdle();
        // A command chosen from it.
        wxCommandEvent select(wxEVT_MENU, wxID_COPY);
        select.SetEventObject(frame);
        frame->ProcessWindowEvent(select);
        slowest = std::max(slowest, watch.Time());
    }
    // The views still open when the menu was timed: every page's.
    tabs = pmView::GetViews().GetCount();
    std::printf("tabs=%zu\nmenu_ms=%ld\nrss_kb=%ld\n", tabs, slowest, PeakKb());
    manager->Save(true);
    qsCloseBenchWindow(core, frame);
    return tabs > 0 ? 0 : 1;
}
} // namespace

wxIMPLEMENT_APP_NO_MAIN(qsBenchApp);

int main(int argc, char** argv)
{
    const bool make = argc == 4 && std::strcmp(argv[1], "make") == 0 && std::atoi(argv[3]) > 0;
    const bool replace = argc == 5 && std::strcmp(argv[1], "replace") == 0;
    const bool menu = argc == 4 && std::strcmp(argv[1], "menu") == 0;
    if (make)
    {
        wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new wxAppConsole; });
        wxInitializer init(argc, argv);
        return init.IsOk() ? qsMakeBenchProject(wxString::FromUTF8(argv[2]), std::atoi(argv[3]), PageText) : 1;
    }
    if (!replace && !menu)
    {
        std::fprintf(stderr, "usage: bench_replaceall make <folder> <pages> | replace <resources> "
                             "<project.qsx> <tabs 0|1> | menu <resources> <project.qsx>\n");
        return 2;
    }
    if (!heStartWindowToolkit(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    // A logged message would otherwise wait in a modal box at exit.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const wxString resources = wxString::FromUTF8(argv[2]);
    const wxString project = wxString::FromUTF8(argv[3]);
    const int status = replace ? Replace(resources, project, std::atoi(argv[4]) != 0) : Menu(resources, project);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
