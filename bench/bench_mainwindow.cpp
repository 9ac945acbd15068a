// Opening a large project in the main window against opening it without
// windows, with the peak memory of each run; bench/mainwindow_bench.sh runs
// the three steps and checks the targets:
//   bench_mainwindow make <folder> <pages>
//   bench_mainwindow headless <resources folder> <project file>
//   bench_mainwindow window <resources folder> <project file>   (needs a display)
// Each timing run prints "ms=<open time> rss_kb=<peak resident memory>"; the
// window run also "opened_ms=<time until the open returned>", the rest of its
// time being the window's painting.

#include "benchwindow.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmrecovery.h"
#include "framework/pmroot.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "help/texteditor.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/stopwatch.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
long PeakKb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Headless(const wxString& resources, const wxString& file)
{
    qsBenchCore core(false, resources);
    wxStopWatch watch;
    if (!core.GetProjectManager()->Open(file, true))
        return 1;
    std::printf("ms=%ld rss_kb=%ld\n", watch.Time(), PeakKb());
    return 0;
}

int Window(const wxString& resources, const wxString& file)
{
    qsBenchCore core(true, resources);
    HtmlEditorFrame* frame = qsOpenBenchWindow(core);
    heProjectManager* manager = core.GetProjectManager();
    // Recovery copies kept and offered as the program keeps them, so the
    // open looks for copies an ended run left.
    pmRecoveryKeeper& recovery = manager->GetRecovery();
    recovery.SetFolder(pmDefaultRecoveryFolder());
    recovery.Start(5000);
    manager->SetOfferRecovery(true);

    wxStopWatch watch;
    pmProject* project = manager->Open(file, true);
    if (!project)
        return 1;
    const long opened = watch.Time();
    // Done when the tree is filled and the project's root page painted.
    frame->Update();
    wxTheApp->Yield(true);
    const long ms = watch.Time();
    std::printf("ms=%ld rss_kb=%ld opened_ms=%ld\n", ms, PeakKb(), opened);
    recovery.Stop();
    qsCloseBenchWindow(core, frame);
    return 0;
}
} // namespace

wxIMPLEMENT_APP_NO_MAIN(qsBenchApp);

int main(int argc, char** argv)
{
    const bool window = argc == 4 && std::strcmp(argv[1], "window") == 0;
    // Only the window run has a display; the others run on a console application.
    if (!window)
        wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new wxAppConsole; });
    if (argc == 4 && std::strcmp(argv[1], "make") == 0 && std::atoi(argv[3]) > 0)
    {
        wxInitializer init(argc, argv);
        return init.IsOk() ? qsMakeBenchProject(wxString::FromUTF8(argv[2]), std::atoi(argv[3]),
                                                [](int n) { return wxString::Format(wxT("<P>Page %d.</P>\n"), n); })
                           : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "headless") == 0)
    {
        wxInitializer init(argc, argv);
        return init.IsOk() ? Headless(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3])) : 1;
    }
    if (window)
    {
        if (!heStartWindowToolkit(argc, argv) || !wxTheApp->CallOnInit())
            return 1;
        const int status = Window(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]));
        wxTheApp->OnExit();
        wxEntryCleanup();
        return status;
    }
    std::fprintf(stderr, "usage: bench_mainwindow make <folder> <pages> | headless|window "
                         "<resources> <project.qsx>\n");
    return 2;
}
