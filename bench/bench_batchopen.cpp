// Opens a help project as a batch run opens it (read-only, no window) and
// closes it again, a few rounds, and prints the best time of each step:
//   bench_batchopen <project.qsx> [rounds]
// Made for the projects bench_helpbook writes; bench/helpbook_bench.sh holds
// the targets of the whole run. Run by hand: what a batch run waits for
// before its first page and after its book. The first open is shown apart:
// it also pays for the memory the process has not touched yet, as the
// program's single open does.
#include "framework/pmdoctemplate.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "workspace/pmhtmldoc.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench_batchopen <project.qsx> [rounds]\n");
        return 2;
    }
    wxInitializer init;
    wxLog::SetActiveTarget(new wxLogStderr);
    const wxString file = wxString::FromUTF8(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    double bestOpen = 1e9, bestClose = 1e9, firstOpen = 0;
    size_t documents = 0;
    for (int round = 0; round < rounds; ++round)
    {
        heProjectManager manager;
        manager.SetAppTitle(wxT("Quillstack"));
        manager.SetProjectExtension(wxT("qsx"));
        manager.SetOpenReadOnly(true);
        manager.SetKeepRecentFiles(false);
        manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr,
                                                   wxT("HTML document"), wxT("text-editor-document"),
                                                   wxT("htd"), true));
        manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                                   wxT("HTML information document"),
                                                   wxT("html-document"), wxT("htn"), false));
        auto start = std::chrono::steady_clock::now();
        pmProject* project = manager.Open(file, true);
        const double open = Seconds(start);
        bestOpen = std::min(bestOpen, open);
        if (round == 0)
            firstOpen = open;
        if (!project)
        {
            std::fprintf(stderr, "could not open %s\n", argv[1]);
            return 1;
        }
        documents = project->MapDocumentsByFilename().size();
        start = std::chrono::steady_clock::now();
        manager.Close(true);
        bestClose = std::min(bestClose, Seconds(start));
    }
    std::printf("%zu documents: open %.3f s, close %.3f s (best of %d); first open %.3f s\n", documents,
                bestOpen, bestClose, rounds, firstOpen);
    return 0;
}
