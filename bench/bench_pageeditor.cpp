// The page editor on large inputs (needs a display; bench/pageeditor_bench.sh
// runs it under Xvfb). Where the toolkit's control does most of the work, the
// same work is also done on the floor: a plain wxStyledTextCtrl with the
// toolkit's HTML lexer and nothing of ours, the same size, in the same run.
//   bench_pageeditor editor
//     a 2 MB page: put into the editor, coloured whole; the floor the same
//     (floor_load_ms, floor_colour_ms). Then put in anew and its end shown
//     and painted (end_ms, floor_end_ms), and the time the editor takes to
//     colour the rest while the program idles (idle_colour_ms)
//   bench_pageeditor save <resources folder> <project file>
//     the first page of the project made a 2 MB page and saved; its file
//     shown in the main window, a key typed and the project saved with the
//     Save command, after which the file must hold the editor's text in the
//     page's encoding; also prints how long showing that page took
//   bench_pageeditor typing <resources folder> <project file>
//     a 2 MB page shown in the main window, coloured whole, and characters
//     typed at its end the way the toolkit delivers keys, each painted
//     before the next; prints the mean time of a key in microseconds, and
//     the same on the floor (floor_key_us), wrapped as the editor wraps
//   bench_pageeditor findall <resources folder> <project file>
//     a Find from the first page for a word only the last page holds, so
//     every page of the project is searched
// Each run prints "name_ms=<time>" lines.

#include "app/htmleditor.h"
#include "app/htmlframe.h"
#include "utils/checkedcast.h"
#include "framework/pmroot.h"
#include "framework/pmencoding.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "help/texteditor.h"
#include "pages/findreplace.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stopwatch.h>

#include <cstdio>
#include <cstring>

namespace
{
wxString MakePage(size_t bytes)
{
    const wxString block = wxString::FromUTF8(
        "<h2 class=\"topic\">Caf\xc3\xa9 section</h2>\n"
        "<!-- a comment about the section -->\n"
        "<p>Some text with an &amp; entity, a <a href=\"other.htm#x\" target='_top'>link</a>, "
        "a number 42 and <b>bold</b> words.</p>\n");
    const size_t blockBytes = block.utf8_str().length();
    wxString text;
    text.reserve(bytes + block.length());
    for (size_t made = 0; made < bytes; made += 256 * blockBytes)
    {
        for (int i = 0; i < 256; i++)
            text += block;
    }
    return text;
}

// The floor: the toolkit's control as it comes, with its own HTML lexer, in
// a frame of its own whose client area is the given size.
wxStyledTextCtrl* MakeFloor(const wxSize& size, int wrap)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("floor"));
    wxStyledTextCtrl* floor = new wxStyledTextCtrl(frame, wxID_ANY);
    floor->SetLexer(wxSTC_LEX_HTML);
    floor->SetWrapMode(wrap);
    // Nothing listens to its changes, so none are sent.
    floor->SetModEventMask(0);
    frame->SetClientSize(size);
    frame->Show();
    wxTheApp->Yield(true);
    return floor;
}

// The text put into the floor the cheapest way the control takes it: bytes
// it holds as they are, no undo.
void PutIntoFloor(wxStyledTextCtrl* floor, const std::string& bytes)
{
    floor->SetUndoCollection(false);
    floor->ClearAll();
    floor->AddTextRaw(bytes.data(), int(bytes.size()));
    floor->SetUndoCollection(true);
}

int Editor()
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
    heTextEditorCtrl* editor = new heTextEditorCtrl(nullptr, frame, wxID_ANY);
    frame->SetClientSize(800, 600);
    frame->Show();
    wxStyledTextCtrl* floor = MakeFloor(editor->GetClientSize(), editor->GetWrap());
    wxTheApp->Yield(true);
    const wxString text = MakePage(2 * 1024 * 1024);
    const std::string bytes = heEditorBytes(text);

    // Two turns, the editor first and then the floor first, each figure the
    // better of its two: neither gains from coming second.
    long load = 0, colour = 0, floorLoad = 0, floorColour = 0;
    wxStopWatch watch;
    auto best = [](long& figure, long time) { figure = figure && figure < time ? figure : time; };
    for (int turn = 0; turn < 2; turn++)
        for (int which = 0; which < 2; which++)
        {
            if ((which == 0) == (turn == 0))
            {
                watch.Start();
                editor->SetValue(text);
                best(load, watch.Time());
                watch.Start();
                editor->Colourise(0, -1);
                best(colour, watch.Time());
            }
            else
            {
                watch.Start();
                PutIntoFloor(floor, bytes);
                best(floorLoad, watch.Time());
                watch.Start();
                floor->Colourise(0, -1);
                best(floorColour, watch.Time());
            }
        }
    std::printf("page_bytes=%d\nload_ms=%ld\ncolour_ms=%ld\nfloor_load_ms=%ld\nfloor_colour_ms=%ld\n",
                editor->GetLength(), load, colour, floorLoad, floorColour);
    bool ok = editor->GetValue() == text && editor->GetEndStyled() == editor->GetLength() &&
              floor->GetLength() == editor->GetLength() && floor->GetEndStyled() == floor->GetLength();

    // Put in anew, uncoloured, and the end shown and painted at once; then
    // the rest of the editor's colouring in idle time.
    editor->SetValue(text);
    PutIntoFloor(floor, bytes);
    wxTheApp->Yield(true);
    watch.Start();
    editor->DocumentEnd();
    editor->Update();
    const long end = watch.Time();
    watch.Start();
    floor->DocumentEnd();
    floor->Update();
    const long floorEnd = watch.Time();
    watch.Start();
    while (editor->GetEndStyled() < editor->GetLength() && watch.Time() < 10000)
        wxTheApp->Yield(true);
    const long idle = watch.Time();
    std::printf("end_ms=%ld\nfloor_end_ms=%ld\nidle_colour_ms=%ld\n", end, floorEnd, idle);
    ok = ok && editor->GetEndStyled() == editor->GetLength();
    floor->GetParent()->Destroy();
    frame->Destroy();
    wxTheApp->Yield(true);
    return ok ? 0 : 1;
}

class BenchCore : public heAppCore
{
public:
    BenchCore() { m_gui = true; }
};

// The main window with the project open in it, or null.
heProject* OpenInWindow(BenchCore& core, const wxString& resources, const wxString& file)
{
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    core.SetAppDir(resources);
    core.CreateManager();
    core.GetSettings()->Init();
    core.GetSettings()->m_showWelcomeDialog = false;
    core.PrepareManager(false);
    core.GetProjectManager()->SetKeepRecentFiles(false);
    HtmlEditorFrame* frame = core.CreateMainFrame();
    heProjectManager* manager = core.GetProjectManager();
    manager->InitializeRoot();
    manager->DisplayDocument(manager->GetRootNode(), true, nullptr);
    frame->Show();
    return wxDynamicCast(manager->Open(file, true), heProject);
}

void CloseWindow(BenchCore& core)
{
    heProjectManager* manager = core.GetProjectManager();
    wxWindow* frame = manager->GetMainFrame();
    manager->Close(true);
    manager->ClearAllViews();
    manager->SetTreeCtrl(nullptr);
    manager->SetListCtrl(nullptr);
    manager->SetSplitterWindow(nullptr);
    frame->Destroy();
    wxTheApp->Yield(true);
}

heTextEditorDocument* FirstPage(heProjectManager* manager, heProject* project)
{
    pmDocument* root = project->GetProjectRootNode();
    for (pmDocument* doc = manager->FindNextDocument(root, root); doc;
         doc = manager->FindNextDocument(doc, root))
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            return page;
    return nullptr;
}

// A key as the toolkit hands it to the focused editor: the key going down,
// then the character it makes unless the key itself was a command.
void TypeKey(wxStyledTextCtrl* editor, int code)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    down.m_uniChar = code;
    down.SetEventObject(editor);
    if (editor->ProcessWindowEvent(down))
        return;
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = code;
    key.m_uniChar = code;
    key.SetEventObject(editor);
    editor->ProcessWindowEvent(key);
}

int Typing(const wxString& resources, const wxString& file)
{
    BenchCore core;
    heProject* project = OpenInWindow(core, resources, file);
    heProjectManager* manager = core.GetProjectManager();
    heTextEditorDocument* page = project ? FirstPage(manager, project) : nullptr;
    if (!page || !manager->ShowDocument(page, true, nullptr))
        return 1;
    auto* view = pmCheckedCast<heTextEditorView>(page->GetView());
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (!editor)
        return 1;
    page->SetText(MakePage(2 * 1024 * 1024));
    view->TransferDataToView(page);
    page->SetModified(false);
    // Laid out as the writer sees it before a key can reach it.
    wxTheApp->Yield(true);
    editor->Colourise(0, -1);
    editor->SetFocus();
    editor->DocumentEnd();
    editor->Update();
    wxTheApp->Yield(true);

    wxStyledTextCtrl* floor = MakeFloor(editor->GetClientSize(), editor->GetWrap());
    PutIntoFloor(floor, heEditorBytes(page->GetText()));
    floor->Colourise(0, -1);
    floor->DocumentEnd();
    floor->Update();
    wxTheApp->Yield(true);

    // Keys into each in turn, a few at a time, so that a busy moment of the
    // machine falls on both alike.
    const int keys = 50, turn = 5;
    const int before = editor->GetLength();
    const int floorBefore = floor->GetLength();
    wxLongLong ours = 0, floors = 0;
    for (int i = 0; i < keys; i += turn)
    {
        for (wxStyledTextCtrl* control : {static_cast<wxStyledTextCtrl*>(editor), floor})
        {
            control->SetFocus();
            wxStopWatch watch;
            for (int k = i; k < i + turn; k++)
            {
                TypeKey(control, 'a' + k % 26);
                control->Update();
            }
            (control == floor ? floors : ours) += watch.TimeInMicro();
        }
    }
    std::printf("keys=%d\nkey_us=%ld\nfloor_key_us=%ld\n", keys, (ours / keys).ToLong(),
                (floors / keys).ToLong());
    // Every key went in, marked the page, and left the end coloured.
    const bool ok = editor->GetLength() == before + keys && page->IsModified() &&
                    editor->GetEndStyled() == editor->GetLength() && floor->GetLength() == floorBefore + keys;
    page->SetModified(false);
    floor->GetParent()->Destroy();
    CloseWindow(core);
    return ok ? 0 : 1;
}

// The 2 MB page as a writer has it: its file read and shown in the main
// window, a key typed, and the project saved with the Save command.
int Save(const wxString& resources, const wxString& file)
{
    BenchCore core;
    heProject* project = OpenInWindow(core, resources, file);
    heProjectManager* manager = core.GetProjectManager();
    heTextEditorDocument* page = project ? FirstPage(manager, project) : nullptr;
    if (!page || !page->Load())
        return 1;
    // The encoding most pages are written in.
    project->SetHTMLEncoding(wxT("utf-8"));
    page->SetText(MakePage(2 * 1024 * 1024));
    page->SetModified(true);
    if (!page->Save() || !project->Save())
        return 1;
    page->SetText(wxEmptyString);
    page->SetLoaded(false);

    wxStopWatch watch;
    if (!manager->ShowDocument(page, true, nullptr))
        return 1;
    const long shown = watch.Time();
    auto* view = pmCheckedCast<heTextEditorView>(page->GetView());
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (!editor)
        return 1;
    editor->DocumentEnd();
    TypeKey(editor, 'x');
    wxTheApp->Yield(true);

    wxWindow* frame = manager->GetMainFrame();
    wxCommandEvent command(wxEVT_MENU, wxID_SAVE);
    command.SetEventObject(frame);
    watch.Start();
    frame->ProcessWindowEvent(command);
    const long save = watch.Time();
    std::printf("shown_ms=%ld\nsave_ms=%ld\n", shown, save);
    // The file holds the editor's text in the page's encoding, and nothing
    // is left unsaved.
    std::string bytes, expected;
    const bool ok = pmReadFileBytes(page->GetFullPath(), bytes) && page->GetText() == editor->GetValue() &&
                    page->SerializeContent(expected) && bytes == expected && !page->IsModified() &&
                    !project->IsModified();
    CloseWindow(core);
    return ok ? 0 : 1;
}

int FindAll(const wxString& resources, const wxString& file)
{
    BenchCore core;
    heProject* project = OpenInWindow(core, resources, file);
    if (!project)
        return 1;
    heProjectManager* manager = core.GetProjectManager();
    pmDocument* root = project->GetProjectRootNode();
    heTextEditorDocument* first = nullptr;
    heTextEditorDocument* last = nullptr;
    size_t pages = 0;
    for (pmDocument* doc = manager->FindNextDocument(root, root); doc;
         doc = manager->FindNextDocument(doc, root))
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
        {
            if (!first)
                first = page;
            last = page;
            pages++;
        }
    if (!first || first == last || !last->Load())
        return 1;
    last->SetText(last->GetText() + wxT("<p>needle</p>"));
    last->SetModified(true);
    // Saved whole, so that closing asks nothing.
    if (!last->Save() || !project->Save())
        return 1;
    manager->ShowDocument(first, true, nullptr);
    wxTheApp->Yield(true);

    wxStopWatch watch;
    const bool found = heFindReplaceDialog::DoFind(wxT("needle"), false, true);
    wxTheApp->Yield(true);
    const long ms = watch.Time();
    std::printf("pages=%zu\nfindall_ms=%ld\n", pages, ms);
    const bool ok = found && manager->GetSelectedDocument(0) == last;
    CloseWindow(core);
    return ok ? 0 : 1;
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    const bool editor = argc == 2 && std::strcmp(argv[1], "editor") == 0;
    const bool findall = argc == 4 && std::strcmp(argv[1], "findall") == 0;
    const bool typing = argc == 4 && std::strcmp(argv[1], "typing") == 0;
    const bool save = argc == 4 && std::strcmp(argv[1], "save") == 0;
    if (!editor && !findall && !typing && !save)
    {
        std::fprintf(stderr, "usage: bench_pageeditor editor | save|typing|findall <resources> "
                             "<project.qsx>\n");
        return 2;
    }
    if (!heStartWindowToolkit(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    // A logged message would otherwise wait in a modal box at exit and the run never ends.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    int status = 1;
    if (editor)
        status = Editor();
    else
    {
        const wxString resources = wxString::FromUTF8(argv[2]);
        const wxString project = wxString::FromUTF8(argv[3]);
        status = typing ? Typing(resources, project)
                 : save ? Save(resources, project)
                        : FindAll(resources, project);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
