// The same output work from the window and without it, for
// bench/generation_bench.sh:
//   bench_generation headless <resources folder> <project file> rebuild|book
//   bench_generation window <resources folder> <project file> rebuild|book|rebuild-direct|book-direct|book-one
// "rebuild" remakes every page, "book" writes the wxHTML help book (pages
// without outputs are made first). In the window the work runs as the
// menu command runs it, with its progress; "-direct" calls the project
// as the command did before it had progress. Prints "ms=<time of the work>".
// "book-one" generates the book from the menu in full, then changes one
// page through its document as an edit does and generates it again, with
// the project still loaded: "full=<ms of the first> ms=<ms of the second>".
// "book-add", "book-remove", "book-rename" and "book-move" do the same with
// a page added (at the end of a part a tenth into the book), removed,
// renamed or moved to another part, as the project tree makes those edits;
// "book-macro-few" and "book-macro-half" with a macro changed that a
// hundredth of the pages use, or half of them; these print
// "full=<ms> again=<ms of a generation with nothing changed> ms=<ms>".
// QS_BENCH_PERF_CTL and QS_BENCH_PERF_ACK (fifos of "perf record
// --delay=-1 --control=fifo:...") have perf record only the generation
// after the edit.

#include "benchwindow.h"
#include "help/heproject.h"
#include "help/hewalk.h"
#include "help/macrodb.h"
#include "utils/checkedcast.h"

#include <wx/init.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Processor time of this process so far (ms): beside the clock's time it
// shows what the work itself cost when other programs load the machine.
long CpuMs()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return long(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000 +
           long(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000;
}

// Tells a profiler started with "perf record --delay=-1 --control=fifo:<ctl>,<ack>"
// to record only the measured run, when QS_BENCH_PERF_CTL and
// QS_BENCH_PERF_ACK name those fifos.
void Profile(const char* command)
{
    const char* control = std::getenv("QS_BENCH_PERF_CTL");
    const char* ack = std::getenv("QS_BENCH_PERF_ACK");
    if (!control || !ack)
        return;
    if (FILE* out = std::fopen(control, "w"))
    {
        std::fprintf(out, "%s\n", command);
        std::fclose(out);
        if (FILE* in = std::fopen(ack, "r"))
        {
            char answer[16];
            if (!std::fgets(answer, sizeof answer, in))
                answer[0] = 0;
            std::fclose(in);
        }
    }
}

bool Work(heProject* project, const char* what)
{
    if (std::strncmp(what, "rebuild", 7) == 0)
        return project->UpdateHTML(true);
    return project->GenerateHelpFile(2, false, false, wxEmptyString);
}

int Headless(const wxString& resources, const wxString& file, const char* what)
{
    qsBenchCore core(false, resources);
    core.GetSettings()->m_viewAfterGenerating = false;
    heProject* project = pmCheckedCast<heProject>(core.GetProjectManager()->Open(file, true));
    if (!project)
        return 1;
    const long cpu = CpuMs();
    wxStopWatch watch;
    if (!Work(project, what))
        return 1;
    std::printf("ms=%ld cpu=%ld\n", watch.Time(), CpuMs() - cpu);
    return 0;
}

// How long (ms) a writer's edit takes at least.
const unsigned long kWriterPause = 300;

// The menu command that writes the book; false when it says it failed.
bool GenerateFromMenu(HtmlEditorFrame* frame, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
    return frame->GetStatusBar() && !frame->GetStatusBar()->GetStatusText().Contains(wxT("failed"));
}

// One page a tenth into the book, its text changed as an edit in its
// editor leaves it: loaded, one paragraph more, modified and not saved.
heTextEditorDocument* ChangeOnePage(heProject* project)
{
    std::vector<heTextEditorDocument*> pages;
    heWalkDocuments(project->GetHelpRootNode(), [&pages](pmDocument* doc) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            pages.push_back(page);
    });
    if (pages.empty())
        return nullptr;
    heTextEditorDocument* page = pages[pages.size() / 10];
    if (!page->IsLoaded() && !page->Load())
        return nullptr;
    page->SetText(page->GetText() + wxT("<P>One more paragraph, written in the window.</P>\n"));
    page->SetModified(true);
    return page;
}

// The page a tenth into the book, and the part (folder) it lies in.
heTextEditorDocument* PageATenthIn(heProject* project)
{
    std::vector<heTextEditorDocument*> pages;
    heWalkDocuments(project->GetHelpRootNode(), [&pages](pmDocument* doc) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            pages.push_back(page);
    });
    return pages.empty() ? nullptr : pages[pages.size() / 10];
}

// The edits of the tree and the macros, as the window makes them; false
// when one could not be made.
bool EditProject(heProjectManager* manager, heProject* project, const char* what)
{
    heTextEditorDocument* page = PageATenthIn(project);
    if (!page)
        return false;
    pmDocument* part = page->GetParent();
    if (std::strcmp(what, "book-add") == 0)
    {
        pmDocumentTemplate* pages = manager->FindTemplateByType(wxT("text-editor-document"));
        heTextEditorDocument* added = pmCheckedCast<heTextEditorDocument>(
            manager->CreateNewDocument(wxT("Neue Seite „hinzugefügt“"), pages, part, nullptr, wxEmptyString));
        if (!added)
            return false;
        added->SetText(wxT("<P>Eine neue Seite, NAME3.</P>\n"));
        added->SetModified(true);
        return added->Save();
    }
    if (std::strcmp(what, "book-remove") == 0)
        return manager->DeleteDocument(page);
    if (std::strcmp(what, "book-rename") == 0)
    {
        page->SetName(wxT("Umbenannt „neu“"), true);
        return true;
    }
    if (std::strcmp(what, "book-move") == 0)
    {
        // To the end of the part after its own.
        pmDocument* next = part->FindNextSibling();
        return next && manager->DragMoveDocument(page, next, nullptr) != nullptr;
    }
    const bool few = std::strcmp(what, "book-macro-few") == 0;
    if (few || std::strcmp(what, "book-macro-half") == 0)
    {
        heMacroDef* def = project->GetMacroDb().FindMacro(few ? wxT("RARE") : wxT("TERM7"));
        if (!def)
            return false;
        def->SetBody(def->GetBody() + wxT(" <I>geändert</I>"));
        project->GetMacroDb().SetModified(true);
        return project->SaveMacros(true);
    }
    return false;
}

// A full generation, then an edit (one page changed in its editor, or an
// edit of the tree or the macros), then the generation after it. Before an
// edit of the tree or the macros the book is generated once more with
// nothing changed, as a writer at work has generated it since the full run:
// the files the full run wrote are read once more by the generation after
// it, whose stamps could not yet vouch for them ("again=<ms>").
int WindowAfterEdit(HtmlEditorFrame* frame, heProjectManager* manager, heProject* project, const char* what)
{
    wxStopWatch fullWatch;
    if (!GenerateFromMenu(frame, 1090))
        return 1;
    const long full = fullWatch.Time();
    heTextEditorDocument* changed = nullptr;
    long again = -1;
    if (std::strcmp(what, "book-one") == 0)
    {
        changed = ChangeOnePage(project);
        if (!changed)
            return 1;
    }
    else
    {
        wxStopWatch againWatch;
        if (!GenerateFromMenu(frame, 1090))
            return 1;
        again = againWatch.Time();
        if (!EditProject(manager, project, what))
            return 1;
    }
    wxTheApp->Yield(true);
    // A writer's edit takes longer than what the generation before left to
    // its side threads (its ledger written, the files it wrote read again
    // once the clock has passed them): that work ends first, as it does
    // while the writer types.
    wxMilliSleep(kWriterPause);
    Profile("enable");
    const long cpu = CpuMs();
    wxStopWatch watch;
    const bool ok = GenerateFromMenu(frame, 1090);
    const long ms = watch.Time();
    Profile("disable");
    // One page's edit is the bench's, not to be saved when the project
    // closes; an edit of the tree is saved, as the window asks on closing.
    if (changed)
        changed->SetModified(false);
    else
        project->Save();
    if (!ok)
        return 1;
    if (again >= 0)
        std::printf("full=%ld again=%ld ms=%ld cpu=%ld\n", full, again, ms, CpuMs() - cpu);
    else
        std::printf("full=%ld ms=%ld cpu=%ld\n", full, ms, CpuMs() - cpu);
    return 0;
}

int Window(const wxString& resources, const wxString& file, const char* what)
{
    qsBenchCore core(true, resources);
    core.GetSettings()->m_viewAfterGenerating = false;
    HtmlEditorFrame* frame = qsOpenBenchWindow(core);
    heProjectManager* manager = core.GetProjectManager();
    heProject* project = pmCheckedCast<heProject>(manager->Open(file, true));
    if (!project)
        return 1;
    frame->Update();
    wxTheApp->Yield(true);

    if (std::strcmp(what, "book-one") == 0 || std::strncmp(what, "book-macro", 10) == 0 ||
        std::strcmp(what, "book-add") == 0 || std::strcmp(what, "book-remove") == 0 ||
        std::strcmp(what, "book-rename") == 0 || std::strcmp(what, "book-move") == 0)
    {
        const int status = WindowAfterEdit(frame, manager, project, what);
        qsCloseBenchWindow(core, frame);
        return status;
    }
    bool ok = true;
    const long cpu = CpuMs();
    wxStopWatch watch;
    if (std::strstr(what, "-direct"))
        ok = Work(project, what);
    else
        ok = GenerateFromMenu(frame, std::strncmp(what, "rebuild", 7) == 0 ? 1092 : 1090);
    const long ms = watch.Time();
    if (ok)
        std::printf("ms=%ld cpu=%ld\n", ms, CpuMs() - cpu);
    qsCloseBenchWindow(core, frame);
    return ok ? 0 : 1;
}
} // namespace

wxIMPLEMENT_APP_NO_MAIN(qsBenchApp);

int main(int argc, char** argv)
{
    const bool window = argc == 5 && std::strcmp(argv[1], "window") == 0;
    if (!window)
        wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new wxAppConsole; });
    if (argc == 5 && std::strcmp(argv[1], "headless") == 0)
    {
        wxInitializer init(argc, argv);
        return init.IsOk() ? Headless(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]), argv[4]) : 1;
    }
    if (window)
    {
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            return 1;
        const int status = Window(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]), argv[4]);
        wxTheApp->OnExit();
        wxEntryCleanup();
        return status;
    }
    std::fprintf(stderr, "usage: bench_generation headless|window <resources> <project.qsx> "
                         "rebuild|book[-direct]|book-one|book-add|book-remove|book-rename|book-move|"
                         "book-macro-few|book-macro-half\n");
    return 2;
}
