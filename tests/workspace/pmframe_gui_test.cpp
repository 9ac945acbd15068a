// The frame's command routing and the framework's command table, driven
// the way menus and tools drive them: command and update-UI events sent to
// the frame.

#include "framework/pmcommandids.h"
#include "windowfixture.h"

#include <wx/srchctrl.h>

#include <string>
#include <vector>

namespace
{
// Bind filters on this id, so other commands that reach the same windows during a test leave no
// entry in gSeen.
const int ID_PROBE = 9101;

// Who saw a routed event, in order.
std::vector<std::string> gSeen;

// A module that records the probe and handles it when told to.
class ProbeModule : public pmModule
{
public:
    // The name is copied, but the flag is kept by address and read at each event, so a test can
    // change the answer after registration. The flag must stay alive as long as events can reach
    // the module.
    ProbeModule(const char* name, int priority, bool* handles)
        : pmModule(priority), m_name(name), m_handles(handles)
    {
        Bind(wxEVT_MENU, &ProbeModule::OnProbe, this, ID_PROBE);
        Bind(wxEVT_UPDATE_UI, &ProbeModule::OnProbeUI, this, ID_PROBE);
    }
    bool OnInit() override { return true; }
    bool OnInitUI() override { return true; }
    void OnExit() override {}
    // Read at the moment of the close, so a test can switch between refusal and consent on a
    // registered module.
    bool OnCloseMainWindow() override { return closeAllowed; }
    bool OnProjectClosePre(pmProject*) override { return projectCloseAllowed; }

    void OnProbe(wxCommandEvent& event) { Saw(event); }
    void OnProbeUI(wxUpdateUIEvent& event) { Saw(event); }

    bool closeAllowed = true;
    bool projectCloseAllowed = true;

private:
    // Records first and decides afterwards, so a module that declines still appears in gSeen. With
    // the flag false, Skip(true) passes the event on to the next stage; with it true, Skip(false)
    // ends the route here.
    void Saw(wxEvent& event)
    {
        gSeen.push_back(m_name);
        event.Skip(!*m_handles);
    }
    std::string m_name;
    // Not owned; it points at a flag held by the test or its fixture.
    bool* m_handles;
};

// Binds a recorder for the probe (command and update-UI) to a handler.
void BindProbe(wxEvtHandler* handler, const char* name, bool* handles)
{
    // The lambda copies both pointers, not what they point to. The callers pass string literals
    // and fixture flags, which outlast the binding, and a later change of the flag takes effect on
    // the next event.
    auto saw = [name, handles](wxEvent& event) {
        gSeen.push_back(name);
        event.Skip(!*handles);
    };
    handler->Bind(wxEVT_MENU, [saw](wxCommandEvent& e) { saw(e); }, ID_PROBE);
    handler->Bind(wxEVT_UPDATE_UI, [saw](wxUpdateUIEvent& e) { saw(e); }, ID_PROBE);
}

bool Route(wxWindow* window, wxEvent& event)
{
    // Cleared per event, so gSeen holds the stages of one route and can be compared whole.
    gSeen.clear();
    // Starts at the window's topmost event handler, so handlers pushed onto the window take part
    // too. The result is true when some handler took the event without skipping it.
    return window->GetEventHandler()->ProcessEvent(event);
}
} // namespace

class FrameRouting : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        project = NewProject(wxT("guide.qsx"));
        ASSERT_NE(project, nullptr);
        note = AddNote(project->GetProjectRootNode(), wxT("Intro"));
        ASSERT_NE(note, nullptr);
        view = pmCheckedCast<qsNoteView>(note->GetView());
        ASSERT_NE(view, nullptr);
        // Priority 20 is registered before priority 80, while the expected route has module80
        // first, so plain registration order would fail the tests. The flags are numbered by place
        // in the route: module80 has index 2 and module20 has index 3.
        pmModule::RegisterModule(new ProbeModule("module20", 20, &handles[3]));
        pmModule::RegisterModule(new ProbeModule("module80", 80, &handles[2]));
        BindProbe(view->GetTextCtrl(), "focus", &handles[0]);
        BindProbe(view, "view", &handles[1]);
        BindProbe(frame, "frame", &handles[4]);
        // The route begins at the focused window, so the text control must really hold the focus.
        // Focus changes may need pending events to run, hence the settling, and the assertion
        // stops a test whose route would lack its first stage.
        frame->Raise();
        view->GetTextCtrl()->SetFocus();
        qsLetWindowsSettle(5);
        ASSERT_EQ(wxWindow::FindFocus(), view->GetTextCtrl());
    }

    pmProject* project = nullptr;
    pmTextNoteDocument* note = nullptr;
    qsNoteView* view = nullptr;
    // focus, view, module80, module20, frame
    bool handles[5] = {};
};

TEST_F(FrameRouting, CommandsAndUpdatesPassTheStagesInOrderUntilOneHandlesThem)
{
    struct Row
    {
        int firstWilling; // index into handles; 5: nobody
        std::vector<std::string> seen;
    };
    const std::vector<Row> rows = {
        {0, {"focus"}},
        {1, {"focus", "view"}},
        {2, {"focus", "view", "module80"}},
        {3, {"focus", "view", "module80", "module20"}},
        {4, {"focus", "view", "module80", "module20", "frame"}},
        {5, {"focus", "view", "module80", "module20", "frame"}},
    };
    for (const Row& row : rows)
    {
        // Sets exactly one flag for rows 0 to 4. Row 5 matches no index, so all five flags are
        // false and the event runs through every stage unhandled.
        for (int i = 0; i < 5; i++)
            handles[i] = i == row.firstWilling;
        SCOPED_TRACE(row.firstWilling);
        // A fresh event for each route, because the skip mark stays in the event object.
        wxCommandEvent command(wxEVT_MENU, ID_PROBE);
        EXPECT_EQ(Route(frame, command), row.firstWilling < 5);
        EXPECT_EQ(gSeen, row.seen);
        // The update event must take the same path as the command. Otherwise a menu item could be
        // enabled by one stage and carried out by another.
        wxUpdateUIEvent update(ID_PROBE);
        EXPECT_EQ(Route(frame, update), row.firstWilling < 5);
        EXPECT_EQ(gSeen, row.seen);
    }
}

TEST_F(FrameRouting, TheFrameworkTableComesAfterTheModulesAndBeforeTheFramesOwnTable)
{
    // The toggle is the framework's: the frame's own handler never sees it.
    int frameSaw = 0;
    // This handler does not skip, so if the command got this far it would be counted and also
    // reported as handled. The count, not the result of Route, tells the two cases apart.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { frameSaw++; }, pmID_TOGGLE_MULTIPLE_DOCUMENTS);
    wxCommandEvent toggle(wxEVT_MENU, pmID_TOGGLE_MULTIPLE_DOCUMENTS);
    EXPECT_TRUE(Route(frame, toggle));
    EXPECT_TRUE(manager->GetMultiDocumentMode());
    EXPECT_EQ(frameSaw, 0);

    // A view that takes the command first keeps it from the framework.
    view = pmCheckedCast<qsNoteView>(note->GetView());
    // The view is fetched again after the mode switch, so the binding goes to the note's current
    // view and not to the pointer saved in SetUp.
    ASSERT_NE(view, nullptr);
    view->Bind(wxEVT_MENU, [](wxCommandEvent&) {}, pmID_TOGGLE_MULTIPLE_DOCUMENTS);
    wxCommandEvent again(wxEVT_MENU, pmID_TOGGLE_MULTIPLE_DOCUMENTS);
    EXPECT_TRUE(Route(frame, again));
    // The first toggle turned the mode on. A second one reaching the framework would have turned
    // it off, so true means that the view kept the command.
    EXPECT_TRUE(manager->GetMultiDocumentMode());

    // One-off search is left to the frame's own table.
    int searches = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { searches++; }, pmID_ONE_OFF_SEARCH);
    wxCommandEvent search(wxEVT_MENU, pmID_ONE_OFF_SEARCH);
    // The result is ignored; a count of one shows that the command passed every earlier stage and
    // reached the frame once.
    Route(frame, search);
    EXPECT_EQ(searches, 1);
}

TEST_F(FrameRouting, AFocusedTextControlKeepsCopyFromTheViewAndTheFramework)
{
    // The selection covers characters 0 to 4, "some", so the control has text to copy and can take
    // the command itself.
    view->GetTextCtrl()->ChangeValue(wxT("some words"));
    view->GetTextCtrl()->SetSelection(0, 4);
    // Emptied first, so a document left there earlier cannot be mistaken for the outcome of this
    // copy.
    manager->SetClipboard(nullptr);
    // Gives the framework a document it could copy. Without a selected note, an empty tree
    // clipboard would prove nothing.
    SelectInTree(note);
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    EXPECT_TRUE(Route(frame, copy));
    // The text control copied; the framework's tree clipboard stays empty.
    EXPECT_EQ(manager->GetTreeClipboard(), nullptr);
}

TEST_F(FrameRouting, AFocusedSearchFieldDoesNotGetFrameCommandsFirst)
{
    wxSearchCtrl* search = new wxSearchCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(0, 0),
                                            wxSize(120, -1));
    // On some platforms the focus goes to a text field inside the search control, on others to the
    // control itself. The recorder has to sit on the window that really has it.
    wxWindow* field = search;
    search->SetFocus();
    qsLetWindowsSettle(5);
    if (wxWindow* focus = wxWindow::FindFocus())
        field = focus;
    ASSERT_TRUE(field == search || field->GetParent() == search);
    // The search field shares flag 0 with the text control, and both are willing. If either were
    // asked before the view, the route would end there and gSeen would not be just "view".
    BindProbe(field, "search", &handles[0]);
    handles[0] = true;
    handles[1] = true;
    wxCommandEvent command(wxEVT_MENU, ID_PROBE);
    EXPECT_TRUE(Route(frame, command));
    EXPECT_EQ(gSeen, std::vector<std::string>({"view"}));
    search->Destroy();
}

TEST_F(FrameRouting, ACommandRoutedAgainWhileItIsRoutedIsNotHandled)
{
    // A second frame: the guard is shared by every frame.
    pmFrame* other = new pmFrame(nullptr, wxID_ANY, wxT("other"));
    int otherSaw = 0;
    other->Bind(wxEVT_MENU, [&](wxCommandEvent&) { otherSaw++; }, ID_PROBE);
    std::vector<bool> innerResults;
    // Handlers bound later are tried first, so this one runs before the recorder from SetUp. It
    // sends more events while the outer command is still in progress.
    view->Bind(
        wxEVT_MENU,
        [&](wxCommandEvent& event) {
            wxCommandEvent inner(wxEVT_MENU, ID_PROBE);
            // Both inner commands repeat the id and type that are being routed, one through the
            // same frame and one through the other. Both must come back false.
            innerResults.push_back(frame->GetEventHandler()->ProcessEvent(inner));
            innerResults.push_back(other->GetEventHandler()->ProcessEvent(inner));
            // A pair of another type is routed normally meanwhile.
            wxUpdateUIEvent update(ID_PROBE);
            innerResults.push_back(other->GetEventHandler()->ProcessEvent(update));
            event.Skip(false);
        },
        ID_PROBE);
    // Bound before the outer command is sent, so the inner update event finds a handler that takes
    // it and yields the third result, true.
    other->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {}, ID_PROBE);
    wxCommandEvent command(wxEVT_MENU, ID_PROBE);
    EXPECT_TRUE(Route(frame, command));
    EXPECT_EQ(innerResults, std::vector<bool>({false, false, true}));
    EXPECT_EQ(otherSaw, 0);
    // Once routed, the pair is free again.
    EXPECT_FALSE(pmEventRecursionHelper::HasEventInfo(ID_PROBE, wxEVT_MENU));
    wxCommandEvent later(wxEVT_MENU, ID_PROBE);
    // All the flags are false, so the recorders let the command pass and it reaches the second
    // frame's handler. The first frame's view must not be asked, since its handler would end the
    // route.
    EXPECT_TRUE(other->GetEventHandler()->ProcessEvent(later));
    EXPECT_EQ(otherSaw, 1);
    other->Destroy();
}

TEST(EventRecursionHelper, KeepsPairsByIdAndType)
{
    // The pairs are kept in static state shared by all tests, so the test needs the pair absent at
    // the start and leaves it absent at the end.
    EXPECT_FALSE(pmEventRecursionHelper::HasEventInfo(1, 2));
    pmEventRecursionHelper::AddEventInfo(1, 2);
    pmEventRecursionHelper::AddEventInfo(1, 2);
    EXPECT_TRUE(pmEventRecursionHelper::HasEventInfo(1, 2));
    // Id and type are not interchangeable: the pair (1, 2) does not match (2, 1).
    EXPECT_FALSE(pmEventRecursionHelper::HasEventInfo(2, 1));
    pmEventRecursionHelper::RemoveEventInfo(1, 2);
    // Additions are counted: after two additions and one removal the pair is still there. Nested
    // use of one pair therefore does not release it early.
    EXPECT_TRUE(pmEventRecursionHelper::HasEventInfo(1, 2));
    pmEventRecursionHelper::RemoveEventInfo(1, 2);
    // The third removal has nothing left to take away. It must do no harm and must not cancel a
    // later addition in advance.
    pmEventRecursionHelper::RemoveEventInfo(1, 2);
    EXPECT_FALSE(pmEventRecursionHelper::HasEventInfo(1, 2));
}

// ---------------------------------------------------------------------------
// The framework commands' enable states

class FrameworkCommands : public WindowFixture
{
protected:
    // Joins the names of the direct children in list order, so one comparison checks their number,
    // names and order. A document without children gives an empty string.
    static wxString Titles(pmDocument* doc)
    {
        wxString out;
        for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
             node = node->GetNext())
        {
            if (!out.empty())
                out << wxT(",");
            out << static_cast<pmDocument*>(node->GetData())->GetName();
        }
        return out;
    }

    // -1: the handler leaves the item alone.
    int EnabledState(int id)
    {
        // A new event has no enable state set, so GetSetEnabled() tells a handler that disabled
        // the item from one that said nothing. Reading GetEnabled() alone would blur the two.
        wxUpdateUIEvent event(id);
        frame->GetEventHandler()->ProcessEvent(event);
        if (!event.GetSetEnabled())
            return -1;
        return event.GetEnabled() ? 1 : 0;
    }
};

TEST_F(FrameworkCommands, EnableStatesWithNoProjectOneProjectAndASelectedNote)
{
    struct Row
    {
        int id;
        const char* what;
        // The expected EnabledState() for each stage: 1 enabled, 0 disabled, -1 untouched. The
        // selection is the project's root in the second column and the note in the third.
        int none, project, note;
    };
    // Delete, copy and cut are 0, 0, 1: a project's root does not qualify, a note does. Paste
    // stays 0 throughout because nothing has been copied yet.
    const std::vector<Row> rows = {
        {wxID_CLOSE, "close", 0, 1, 1},
        {pmID_CLOSE_ALL, "close all", 0, 1, 1},
        {wxID_SAVE, "save", 0, 1, 1},
        {wxID_SAVEAS, "save as", 0, 1, 1},
        {wxID_OPEN, "open", 1, 1, 1},
        {pmID_ADD_PROJECT, "add", 1, 1, 1},
        {wxID_NEW, "new", 1, 1, 1},
        {wxID_PRINT_SETUP, "page setup", 1, 1, 1},
        {pmID_CLOSE_FRAME, "close frame", 1, 1, 1},
        {wxID_EXIT, "exit", -1, -1, -1},
        {wxID_UNDO, "undo", 0, 0, 0},
        {wxID_REDO, "redo", 0, 0, 0},
        {wxID_FIND, "find", 0, 0, 0},
        {pmID_TREE_DISABLED, "812", 0, 0, 0},
        {pmID_TOGGLE_DOCKING, "dock", 0, 0, 0},
        {pmID_CLOSE_DOCUMENT, "close document", 0, 0, 0},
        {pmID_DELETE_DOCUMENT, "delete", 0, 0, 1},
        {wxID_COPY, "copy", 0, 0, 1},
        {wxID_CUT, "cut", 0, 0, 1},
        {wxID_PASTE, "paste", 0, 0, 0},
        {pmID_EDIT_TITLE, "edit title", 0, 0, 1},
        {pmID_NEW_DOCUMENT, "new document", 0, 1, 1},
        {pmID_CLEAN_PROJECT, "clean project", 0, 1, 1},
        {pmID_PREVIOUS_DOCUMENT, "previous", 0, 1, 1},
        {pmID_TREE_CUT, "tree cut", 0, 0, 1},
        {pmID_TREE_COPY, "tree copy", 0, 0, 1},
        {pmID_TREE_DELETE, "tree delete", 0, 0, 1},
    };
    // The tree has the focus, as when the writer picks a document there: a
    // focused text control would answer copy, cut and paste itself.
    auto check = [&](int Row::*column, const char* state) {
        // Taken again for each stage, because the project and note made in between may have moved
        // the focus.
        tree->SetFocus();
        qsLetWindowsSettle(2);
        for (const Row& row : rows)
            EXPECT_EQ(EnabledState(row.id), row.*column) << row.what << " with " << state;
    };
    // The stages build on each other, so this check has to run before the first project exists.
    // The member pointer picks the column to compare.
    check(&Row::none, "no project");

    pmProject* project = NewProject(wxT("guide.qsx"));
    ASSERT_NE(project, nullptr);
    SelectInTree(project->GetProjectRootNode());
    ASSERT_EQ(ShownDocument(), project->GetProjectRootNode());
    check(&Row::project, "one project");

    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("Intro"));
    ASSERT_NE(note, nullptr);
    // No selection call is needed here: adding the note is expected to show it and make it the
    // target of commands.
    ASSERT_EQ(manager->SelectedForCommand(), note);
    ASSERT_EQ(ShownDocument(), note);
    check(&Row::note, "a selected note");

    // The mode toggle shows the mode; a copied note can be pasted.
    wxUpdateUIEvent mode(pmID_TOGGLE_MULTIPLE_DOCUMENTS);
    frame->GetEventHandler()->ProcessEvent(mode);
    // The first check proves that a handler set the mark, the second that it is off, as the test
    // has not switched the mode.
    EXPECT_TRUE(mode.GetSetChecked());
    EXPECT_FALSE(mode.GetChecked());
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    frame->GetEventHandler()->ProcessEvent(copy);
    ASSERT_NE(manager->GetTreeClipboard(), nullptr);
    // The same query gave 0 in the table above; the copied note is what changed.
    EXPECT_EQ(EnabledState(wxID_PASTE), 1);
}

TEST_F(FrameworkCommands, DeleteCopyAndCutTakeTheTreeSelectionNotTheAncestorShowingIt)
{
    pmProject* project = NewProject(wxT("guide.qsx"));
    ASSERT_NE(project, nullptr);
    pmHTMLFolderDocument* folder = AddFolder(project->GetProjectRootNode(), wxT("Chapter"));
    ASSERT_NE(folder, nullptr);
    pmTextNoteDocument* hidden = AddNote(folder, wxT("Aside"));
    ASSERT_NE(hidden, nullptr);
    // Once the note may not be viewed, its display is taken down too, so the ShowDocument() call
    // below has to settle on the folder.
    hidden->SetViewable(false);
    manager->UndisplayDocument(hidden, area, false, true, true);

    // Selecting the child shows its viewable ancestor, with the child selected.
    ASSERT_TRUE(manager->ShowDocument(hidden, true, nullptr));
    ASSERT_EQ(ShownDocument(), folder);
    // The shown document and the command target now differ. A command that went by the shown one
    // would act on "Chapter" instead of "Aside".
    ASSERT_EQ(manager->SelectedForCommand(), hidden);

    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    frame->GetEventHandler()->ProcessEvent(copy);
    ASSERT_NE(manager->GetTreeClipboard(), nullptr);
    EXPECT_EQ(manager->GetTreeClipboard()->GetName(), wxT("Aside"));

    // Cut and delete ask about the selected child; No keeps everything.
    prompter->Answer(wxNO).Answer(wxNO);
    wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
    frame->GetEventHandler()->ProcessEvent(cut);
    wxCommandEvent keep(wxEVT_MENU, pmID_DELETE_DOCUMENT);
    frame->GetEventHandler()->ProcessEvent(keep);
    // Fatal on a mismatch, because the next lines index both entries: 0 is the cut's question, 1
    // the delete's.
    ASSERT_EQ(prompter->Asked().size(), 2u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("Are you sure you wish to delete Aside?"));
    EXPECT_EQ(prompter->Asked()[1].caption, wxT("Delete Document"));
    EXPECT_EQ(folder->GetChildren().GetCount(), 1u);

    prompter->Answer(wxYES);
    wxCommandEvent remove(wxEVT_MENU, pmID_DELETE_DOCUMENT);
    frame->GetEventHandler()->ProcessEvent(remove);
    // The folder loses its child while the root still has the folder, so the deletion took the
    // selected note and not its shown ancestor.
    EXPECT_EQ(folder->GetChildren().GetCount(), 0u);
    EXPECT_EQ(project->GetProjectRootNode()->GetChildren().GetCount(), 1u);
    EXPECT_EQ(ShownDocument(), folder);
}

// ---------------------------------------------------------------------------
// Closing the main window

TEST_F(FrameworkCommands, ClosingTheMainWindowStopsAtAModuleVetoAndOtherwiseClosesEverything)
{
    pmProject* project = NewProject(wxT("guide.qsx"));
    ASSERT_NE(project, nullptr);
    ASSERT_NE(AddNote(project->GetProjectRootNode(), wxT("Intro")), nullptr);
    // The module needs a valid flag address, although this test sends no probe event.
    bool unused = false;
    ProbeModule* module = new ProbeModule("closer", 50, &unused);
    pmModule::RegisterModule(module);

    // The module refuses the window, then the project refuses to close:
    // either way the window and the project stay as they were.
    for (bool windowVeto : {true, false})
    {
        SCOPED_TRACE(windowVeto ? "module veto" : "project refuses");
        // Exactly one refusal per pass: first the module refuses the window while the project may
        // close, then the reverse. Each veto is thus shown to be enough alone.
        module->closeAllowed = !windowVeto;
        module->projectCloseAllowed = windowVeto;
        EXPECT_FALSE(frame->Close());
        qsLetWindowsSettle(2);
        EXPECT_TRUE(frame->IsShown());
        // Fatal, since the next line dereferences the first list node.
        ASSERT_EQ(manager->GetProjects().GetCount(), 1u);
        EXPECT_EQ(manager->GetProjects().GetFirst()->GetData(), project);
        EXPECT_NE(ShownDocument(), nullptr);
    }

    module->closeAllowed = true;
    module->projectCloseAllowed = true;
    frame->Maximize(false);
    EXPECT_TRUE(frame->Close());
    EXPECT_EQ(manager->GetProjects().GetCount(), 0u);
    EXPECT_FALSE(frame->IsShown());
    EXPECT_TRUE(manager->GetViews().IsEmpty());
    EXPECT_EQ(manager->GetRootView(), nullptr);
    EXPECT_EQ(manager->GetMainWindowStatus(), 0);
    // The tree can still be read here, because a top-level window is not deleted inside Close()
    // but later, when pending events run.
    EXPECT_EQ(tree->GetCount(), 0u);
    // The frame destroys itself; the fixture has nothing left to destroy.
    manager->SetTreeCtrl(nullptr);
    manager->SetSplitterWindow(nullptr);
    frame = nullptr;
    qsLetWindowsSettle(3);
}

TEST_F(FrameworkCommands, RecentFileCommandsOpenTheirPlaceInTheHistory)
{
    wxFileHistory& history = manager->GetFileHistory();
    // The most recent file comes first.
    for (int i = 9; i >= 1; i--)
        history.AddFileToHistory(dir.File(wxString::Format(wxT("p%d.qsx"), i)));
    // Files are added from p9 down to p1 and each goes to the front, so p1 ends up first and p9
    // last. All nine must fit for the last command to have an entry.
    ASSERT_EQ(history.GetCount(), 9u);
    // The two ends of the id range: an index off by one would open the wrong file or none.
    for (int id : {wxID_FILE1, wxID_FILE9})
    {
        wxCommandEvent open(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(open);
    }
    ASSERT_EQ(manager->opened.size(), 2u);
    EXPECT_EQ(manager->opened[0], dir.File(wxT("p1.qsx")));
    EXPECT_EQ(manager->opened[1], dir.File(wxT("p9.qsx")));
}

namespace
{
// A note that goes only into folders.
class FolderOnlyNote : public pmTextNoteDocument
{
public:
    explicit FolderOnlyNote(const wxString& title) : pmTextNoteDocument(title) {}
    bool CanPaste(pmDocument* parent, pmDocument* before) override
    {
        // The null test comes first because a parent is not guaranteed. The base class still has
        // its say, so this only narrows what may be pasted.
        return parent && parent->IsFolder() && pmTextNoteDocument::CanPaste(parent, before);
    }
    // Creates the same class, so the copy keeps the folder rule. An inherited clone could yield a
    // plain note, which might be accepted inside "Intro".
    pmDocument* Clone() override
    {
        FolderOnlyNote* copy = new FolderOnlyNote(GetName());
        copy->CopyObject(*this);
        return copy;
    }
};
} // namespace

TEST_F(FrameworkCommands, PasteGoesIntoTheSelectionWhenItMayElseBesideItElseNowhere)
{
    pmProject* project = NewProject(wxT("guide.qsx"));
    ASSERT_NE(project, nullptr);
    pmDocument* root = project->GetProjectRootNode();
    pmHTMLFolderDocument* folder = AddFolder(root, wxT("Chapter"));
    pmTextNoteDocument* note = AddNote(root, wxT("Intro"));
    ASSERT_TRUE(folder && note);
    FolderOnlyNote* tip = new FolderOnlyNote(wxT("Tip"));
    // Built by hand because AddNote() makes plain notes. The project is set before the note joins
    // the document list and then the tree; with no sibling given it goes last, making the root
    // "Chapter,Intro,Tip".
    tip->SetProject(project);
    root->AddChild(tip, nullptr);
    manager->AssociateDocument(tip, root);
    SelectInTree(tip);
    wxCommandEvent copy(wxEVT_MENU, pmID_TREE_COPY);
    frame->GetEventHandler()->ProcessEvent(copy);
    ASSERT_NE(manager->GetTreeClipboard(), nullptr);
    tree->SetFocus();

    auto paste = [&](pmDocument* selection) {
        SelectInTree(selection);
        // Read before the paste, so it describes the state in which the command runs.
        const int enabled = EnabledState(wxID_PASTE);
        wxCommandEvent event(wxEVT_MENU, wxID_PASTE);
        frame->GetEventHandler()->ProcessEvent(event);
        return enabled;
    };
    EXPECT_EQ(paste(folder), 1);
    EXPECT_EQ(Titles(folder), wxT("Tip"));
    EXPECT_EQ(paste(note), 1);
    EXPECT_EQ(Titles(note), wxT(""));
    // The first paste went into the folder and left this list alone. The second could not go into
    // "Intro", so it was placed just before it, turning "Chapter,Intro,Tip" into
    // "Chapter,Tip,Intro,Tip".
    EXPECT_EQ(Titles(root), wxT("Chapter,Tip,Intro,Tip"));
    // The top root takes no documents and has no parent to take them beside it.
    EXPECT_EQ(paste(manager->GetRootNode()), 0);
    // The one child is the project's root; the refused paste added nothing.
    EXPECT_EQ(manager->GetRootNode()->GetChildren().GetCount(), 1u);
}

TEST_F(FrameworkCommands, TitleEditingIsOfferedOnlyForDocumentsThatMayBeRenamed)
{
    pmProject* project = NewProject(wxT("guide.qsx"));
    ASSERT_NE(project, nullptr);
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("Intro"));
    ASSERT_NE(note, nullptr);
    tree->SetFocus();
    struct Row
    {
        bool locked;
        int mode;
        int enabled;
    };
    for (const Row& row : {Row{false, 0, 1}, Row{true, 0, 0}, Row{false, 1, 0}, Row{false, 2, 1}})
    {
        // Either condition can block renaming: a lock does so in mode 0, and mode 1 does so
        // without a lock. Mode 2 without a lock allows it.
        note->SetLocked(row.locked);
        note->SetTitleMode(row.mode);
        EXPECT_EQ(EnabledState(pmID_EDIT_TITLE), row.enabled) << row.locked << " " << row.mode;
    }
    // The last row leaves mode 2 behind, so the plain state is restored before the command is
    // tried.
    note->SetLocked(false);
    note->SetTitleMode(0);
    wxCommandEvent edit(wxEVT_MENU, pmID_EDIT_TITLE);
    frame->GetEventHandler()->ProcessEvent(edit);
    EXPECT_TRUE(pmCheckedCast<qsNoteView>(note->GetView())->GetHeader()->IsEditing());
    // Ends the editing before another document is displayed in the same area.
    pmCheckedCast<qsNoteView>(note->GetView())->GetHeader()->CancelEditCtrl();
    ASSERT_TRUE(manager->DisplayDocument(manager->GetRootNode(), area, true, nullptr));
    EXPECT_EQ(EnabledState(pmID_EDIT_TITLE), 0);
}
