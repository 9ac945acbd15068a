// The project tree driven as a person drives it: selecting items, dragging
// them with the mouse, the Delete key and the context menu; and the moves
// and clipboard pastes it asks of the manager, checked on disk.

#include "framework/pmcommandids.h"
#include "windowfixture.h"

#include <wx/ffile.h>
#include <wx/uiaction.h>

namespace
{
// Returns the whole file, or an empty string when it cannot be opened, so comparing the result
// with expected text fails for a missing file as well as for wrong content. Binary mode leaves
// line endings as they are on disk.
wxString ReadFile(const wxString& path)
{
    wxString text;
    wxFFile file(path, wxT("rb"));
    if (file.IsOpened())
        file.ReadAll(&text);
    return text;
}

// A note type that accepts a place while it is in a project and refuses
// every place once it has been cut out of one, as a type with rules of its
// own may do after the tree asked it.
class qsFickleNote : public pmTextNoteDocument
{
    // The run-time class information lets a document template name this type through wxCLASSINFO.
    wxDECLARE_DYNAMIC_CLASS(qsFickleNote);

public:
    bool CanPaste(pmDocument* parent, pmDocument* before) override
    {
        // The project pointer tells the two states apart: while it is set the ordinary rules
        // decide, and once a cut has cleared it every place is refused.
        return GetProject() && pmTextNoteDocument::CanPaste(parent, before);
    }
};
wxIMPLEMENT_DYNAMIC_CLASS(qsFickleNote, pmTextNoteDocument);
} // namespace

// Builds the same tree before each test: project first holds Chapters (with the note Opening) and
// the empty folder Drafts, and project second holds the note Elsewhere. Both are saved and fully
// expanded, so tests can compare files on disk and ask for the screen position of an item.
class ProjectTree : public WindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because everything below uses its manager, tree and
        // windows. A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests need
        // not check these pointers again.
        WindowFixture::SetUp();
        first = NewProject(wxT("first.qsx"));
        ASSERT_NE(first, nullptr);
        second = NewProject(wxT("second.qsx"));
        ASSERT_NE(second, nullptr);
        chapters = AddFolder(first->GetProjectRootNode(), wxT("Chapters"));
        drafts = AddFolder(first->GetProjectRootNode(), wxT("Drafts"));
        note = AddNote(chapters, wxT("Opening"));
        other = AddNote(second->GetProjectRootNode(), wxT("Elsewhere"));
        ASSERT_TRUE(chapters && drafts && note && other);
        WriteNote(note, wxT("It was a dark night."));
        // Saved: the notes' files are on disk.
        ASSERT_TRUE(first->SaveIndex(first->GetFilename()));
        ASSERT_TRUE(second->SaveIndex(second->GetFilename()));
        // A depth of -1 opens all levels. The mouse helpers need this, since an item under a
        // collapsed parent has no label rectangle.
        manager->ExpandDocument(tree, manager->GetRootNode(), -1);
        qsLetWindowsSettle(3);
    }

    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failure here
    // ends this helper but not the caller, which carries on with the failure recorded.
    void WriteNote(pmTextNoteDocument* doc, const wxString& text)
    {
        doc->SetText(text);
        doc->SetLoaded(true);
        doc->SetModified(true);
        ASSERT_TRUE(doc->Save());
    }

    // The centre of an item's label in screen coordinates.
    wxPoint ScreenPoint(pmDocument* doc)
    {
        wxRect rect;
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. If the
        // item is scrolled away or hidden the check fails and the point returned is meaningless.
        // The last argument limits the rectangle to the label, leaving out the rest of the row.
        EXPECT_TRUE(tree->GetBoundingRect(doc->GetTreeItem(), rect, true));
        return tree->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }

    // DropAt takes client coordinates while the mouse simulator takes screen coordinates, hence
    // the two helpers.
    wxPoint ClientPoint(pmDocument* doc) { return tree->ScreenToClient(ScreenPoint(doc)); }

    // Presses the left button on one item, moves to the other in steps and
    // lets go, as a hand on the mouse does.
    void Drag(pmDocument* from, pmDocument* to)
    {
        // Simulated input goes to whatever window lies under the pointer, so the frame has to be
        // on top first.
        frame->Raise();
        qsLetWindowsSettle(3);
        wxUIActionSimulator sim;
        // Both points are taken before the button goes down, so nothing the drag does to the tree
        // can shift the target halfway.
        wxPoint start = ScreenPoint(from);
        wxPoint end = ScreenPoint(to);
        sim.MouseMove(start);
        qsLetWindowsSettle(3);
        sim.MouseDown();
        qsLetWindowsSettle(3);
        // Several small moves are made because a tree control begins a drag once the pointer has
        // travelled some distance with the button down; a single jump could be missed.
        for (int step = 1; step <= 8; step++)
        {
            // Multiplying before dividing makes the eighth step land exactly on the end point. For
            // a distance of 20, dividing first would give 2 a step and stop at 16.
            sim.MouseMove(start + (end - start) * step / 8);
            qsLetWindowsSettle(2);
        }
        sim.MouseUp();
        qsLetWindowsSettle(5);
    }

    // Looks at direct children, not deeper descendants, and returns the first one with exactly
    // this title, or null. Tests use it to find a document again after a move instead of relying
    // on the old pointer.
    pmDocument* ChildNamed(pmDocument* parent, const wxString& title)
    {
        for (wxList::compatibility_iterator node = parent->GetChildren().GetFirst(); node;
             node = node->GetNext())
        {
            pmDocument* doc = static_cast<pmDocument*>(node->GetData());
            if (doc->GetName() == title)
                return doc;
        }
        return nullptr;
    }

    // These start as null so that a SetUp that stops early leaves no stray pointers behind.
    pmProject* first = nullptr;
    pmProject* second = nullptr;
    pmHTMLFolderDocument* chapters = nullptr;
    pmHTMLFolderDocument* drafts = nullptr;
    pmTextNoteDocument* note = nullptr;
    pmTextNoteDocument* other = nullptr;
};

// Calls the placement rule as a plain function, without windows. When both keys are held Control
// wins: the third row gives a sibling, although Shift alone with both places allowed gives a
// child. Shift also overrides the preference: with 0 it still gives a child, where no key gives a
// sibling.
TEST(DropPlacement, KeysTestsAndPreferenceChooseWhereTheDocumentGoes)
{
    const struct
    {
        bool control, shift, asChild, asSibling;
        int preference;
        pmDropPlacement expected;
    } cases[] = {
        // Control: beside the target or nowhere.
        {true, false, true, true, 2, pmDROP_AS_SIBLING},
        {true, false, true, false, 2, pmDROP_NOWHERE},
        {true, true, true, true, 2, pmDROP_AS_SIBLING},
        // Shift: into the target first, else beside it.
        {false, true, true, true, 0, pmDROP_AS_CHILD},
        {false, true, false, true, 2, pmDROP_AS_SIBLING},
        {false, true, false, false, 2, pmDROP_NOWHERE},
        // No key, both allowed: the target's preference.
        {false, false, true, true, 2, pmDROP_AS_CHILD},
        {false, false, true, true, 3, pmDROP_AS_CHILD},
        {false, false, true, true, 0, pmDROP_AS_SIBLING},
        {false, false, true, true, 1, pmDROP_AS_SIBLING},
        // No key, one allowed: that one, whatever the preference.
        {false, false, true, false, 0, pmDROP_AS_CHILD},
        {false, false, false, true, 2, pmDROP_AS_SIBLING},
        {false, false, false, false, 2, pmDROP_NOWHERE},
    };
    // On failure the flags print as digits followed by the preference, so the second row appears
    // as "1010 2".
    for (const auto& c : cases)
        EXPECT_EQ(pmChooseDropPlacement(c.control, c.shift, c.asChild, c.asSibling, c.preference),
                  c.expected)
            << c.control << c.shift << c.asChild << c.asSibling << " " << c.preference;
}

TEST_F(ProjectTree, DropTargetsAreOtherDocumentsOfTheSameProjectBelowTheTopRoot)
{
    const struct
    {
        // The document being dragged is note in each row; this is the candidate it would be
        // dropped on, and it may be null.
        pmDocument* target;
        bool expected;
    } cases[] = {
        {drafts, true},
        {first->GetProjectRootNode(), true},
        {note, false},                   // itself
        {manager->GetRootNode(), false}, // the top root
        {other, false},                  // another project
        {second->GetProjectRootNode(), false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pmIsDropTarget(note, c.target), c.expected)
            << (c.target ? c.target->GetName() : wxString("none"));
}

// Runs the whole path with the real mouse: drag detection, drop, move and display. A move inside
// one project is expected to keep the file where it is, so the path taken beforehand must still be
// right afterwards.
TEST_F(ProjectTree, DraggingANoteOntoAFolderMovesItInWithItsFile)
{
    const wxString path = note->GetFullPath();
    ASSERT_TRUE(wxFileExists(path));
    Drag(note, drafts);

    pmDocument* moved = ChildNamed(drafts, wxT("Opening"));
    ASSERT_NE(moved, nullptr) << "the drag did not reach the tree";
    EXPECT_EQ(ChildNamed(chapters, wxT("Opening")), nullptr);
    EXPECT_EQ(moved->GetFullPath(), path);
    EXPECT_EQ(tree->GetDocument(tree->GetSelection()), moved);
    EXPECT_EQ(ShownDocument(), moved);
    // State 0 means no drag is in progress; the tests that call OnBeginDrag directly see 2 once a
    // drag has been accepted.
    EXPECT_EQ(tree->GetDragState(), 0);
    // Saving the project must not take the moved note's file away.
    ASSERT_TRUE(first->SaveIndex(first->GetFilename()));
    EXPECT_EQ(ReadFile(path), wxT("It was a dark night."));
}

// Dropping the note on itself gives equal start and end points, so the pointer stays still between
// press and release. The comparison with the note pointer also rules out a cut and paste that put
// an equal copy back in the same place.
TEST_F(ProjectTree, DroppingOnAnotherProjectOrOnItselfChangesNothing)
{
    const wxString path = note->GetFullPath();
    for (pmDocument* target : {static_cast<pmDocument*>(other), static_cast<pmDocument*>(note)})
    {
        Drag(note, target);
        EXPECT_EQ(ChildNamed(chapters, wxT("Opening")), note);
        EXPECT_EQ(ChildNamed(second->GetProjectRootNode(), wxT("Opening")), nullptr);
        EXPECT_EQ(tree->GetDragState(), 0);
    }
    // An empty clipboard shows that the note was not cut for a drop that then came to nothing.
    EXPECT_EQ(manager->GetTreeClipboard(), nullptr);
    ASSERT_TRUE(first->SaveIndex(first->GetFilename()));
    EXPECT_EQ(ReadFile(path), wxT("It was a dark night."));
}

TEST_F(ProjectTree, DropsWithKeysFollowThePlacementRules)
{
    // Control onto a folder: before the folder, not inside it.
    wxTreeEvent start(wxEVT_TREE_BEGIN_DRAG, tree, note->GetTreeItem());
    // The handler is called directly, and the keys are passed to DropAt as arguments, so the test
    // depends neither on pointer movement nor on the real state of the keyboard.
    tree->OnBeginDrag(start);
    ASSERT_EQ(tree->GetDragState(), 2);
    EXPECT_TRUE(tree->DropAt(ClientPoint(drafts), true, false));
    pmDocument* moved = ChildNamed(first->GetProjectRootNode(), wxT("Opening"));
    ASSERT_NE(moved, nullptr);
    // The note now stands between Chapters and Drafts in the root folder.
    EXPECT_EQ(moved->FindNextSibling(), drafts);

    // A folder onto its own descendant does nothing, whatever the keys.
    pmTextNoteDocument* inner = AddNote(drafts, wxT("Inner"));
    // Drafts was empty when SetUp expanded the tree, and an item without children does not expand.
    // It is opened here so that Inner has a label to aim at.
    manager->ExpandDocument(tree, manager->GetRootNode(), -1);
    qsLetWindowsSettle(2);
    for (bool control : {false, true})
        for (bool shift : {false, true})
        {
            // Each of the four key combinations starts a drag of its own. Both placements must be
            // refused: as a child of Inner or as its sibling, Drafts would end up inside itself
            // and the branch would be cut off from the project.
            wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, tree, drafts->GetTreeItem());
            tree->OnBeginDrag(begin);
            EXPECT_FALSE(tree->DropAt(ClientPoint(inner), control, shift));
            EXPECT_EQ(drafts->GetParent(), first->GetProjectRootNode());
            EXPECT_EQ(inner->GetParent(), drafts);
        }
}

TEST_F(ProjectTree, TheRootAndLockedDocumentsCannotBeDragged)
{
    note->SetLocked(true);
    for (pmDocument* doc : {static_cast<pmDocument*>(manager->GetRootNode()),
                            static_cast<pmDocument*>(note)})
    {
        wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, tree, doc->GetTreeItem());
        tree->OnBeginDrag(begin);
        // An event built by hand starts out allowed, so a false value here means the handler
        // vetoed the drag.
        EXPECT_FALSE(begin.IsAllowed()) << doc->GetName();
        EXPECT_EQ(tree->GetDragState(), 0);
    }
}

// Drives a move that fails halfway. The type accepts Drafts while it is still in the project, so
// the move gets as far as the cut, and then refuses the paste. The manager must return null and
// restore parent, position, project, tree item and path.
TEST_F(ProjectTree, APasteRefusedAfterTheCutPutsTheDocumentBackWithItsFile)
{
    pmTextNoteTemplate* fickle = new pmTextNoteTemplate(
        wxCLASSINFO(qsFickleNote), wxCLASSINFO(qsNoteView), wxT("Fickle"), wxT("fickle-document"),
        wxT("txt"));
    manager->AddTemplate(fickle);
    pmTextNoteDocument* doc = pmCheckedCast<pmTextNoteDocument>(manager->CreateNewDocument(
        wxT("Fickle"), fickle, chapters, area, wxEmptyString));
    ASSERT_NE(doc, nullptr);
    WriteNote(doc, wxT("kept"));
    // Remembered to check the position as well as the parent. It may be null when the document is
    // last in the folder, and the later comparison still holds.
    pmDocument* next = doc->FindNextSibling();
    const wxString path = doc->GetFullPath();

    EXPECT_EQ(manager->DragMoveDocument(doc, drafts, nullptr), nullptr);
    EXPECT_EQ(doc->GetParent(), chapters);
    EXPECT_EQ(doc->FindNextSibling(), next);
    EXPECT_EQ(doc->GetProject(), first);
    EXPECT_TRUE(doc->GetTreeItem().IsOk());
    EXPECT_EQ(doc->GetFullPath(), path);
    EXPECT_EQ(manager->GetTreeClipboard(), nullptr);
    // The drag flag has to be cleared on the failing path too, or later pastes would still be
    // taken for part of a drag.
    EXPECT_FALSE(manager->GetPasteInDrag());
    // Saving is what removes files queued for deletion, so a path left in the queue by the cut
    // would show up here as a lost file.
    ASSERT_TRUE(first->SaveIndex(first->GetFilename()));
    EXPECT_EQ(ReadFile(path), wxT("kept"));
}

TEST_F(ProjectTree, AMoveIntoAnotherProjectTakesTheContentAlongAndLeavesNoOrphan)
{
    // The path is read before the move, because afterwards it is needed to follow the file left
    // behind in the source project.
    const wxString oldPath = note->GetFullPath();
    pmDocument* moved = manager->DragMoveDocument(note, second->GetProjectRootNode(), nullptr);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetProject(), second);
    const wxString newPath = moved->GetFullPath();
    EXPECT_TRUE(newPath.StartsWith(second->GetProjectFolder())) << newPath;
    // The content goes along; it reaches the new file with the save.
    std::string held;
    // Read through the project, not from disk, because second has not been saved since the move.
    ASSERT_EQ(second->ReadContent(moved->GetFilename(), held), pmCONTENT_READ);
    EXPECT_EQ(held, "It was a dark night.");
    // The old file stays the source's: queued for removal, kept while the
    // clipboard still holds the cut document, gone at the save after that.
    EXPECT_NE(first->GetDeleteList().Index(oldPath), wxNOT_FOUND);
    ASSERT_TRUE(first->SaveIndex(first->GetFilename()));
    ASSERT_TRUE(second->SaveIndex(second->GetFilename()));
    EXPECT_TRUE(wxFileExists(oldPath));
    manager->ClearClipboard();
    // The earlier save of first ran while the clipboard still held the note. This is the first one
    // after the clipboard let go, and so the one expected to remove the file.
    ASSERT_TRUE(first->SaveIndex(first->GetFilename()));
    EXPECT_FALSE(wxFileExists(oldPath));
    EXPECT_EQ(ReadFile(newPath), wxT("It was a dark night."));
}

TEST_F(ProjectTree, TheDeleteKeyAsksAndDeletesTheSelectedItemOnly)
{
    // A sibling in the same folder shows that deletion takes neither the neighbours nor the parent
    // of the selected item.
    pmTextNoteDocument* sibling = AddNote(chapters, wxT("Sibling"));
    SelectInTree(note);
    const wxString path = note->GetFullPath();

    // The answer is set before the key is sent, because the question is asked and answered inside
    // OnKeyDown.
    prompter->Answer(wxNO);
    wxTreeEvent key(wxEVT_TREE_KEY_DOWN, tree, note->GetTreeItem());
    wxKeyEvent press(wxEVT_KEY_DOWN);
    // The key code must be set before SetKeyEvent, which stores a copy of the key event.
    press.m_keyCode = WXK_DELETE;
    key.SetKeyEvent(press);
    tree->OnKeyDown(key);
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("Are you sure you wish to delete Opening?"));
    EXPECT_EQ(ChildNamed(chapters, wxT("Opening")), note);

    prompter->Answer(wxYES);
    // The same event can be sent again because answering No left the note and its tree item in
    // place.
    tree->OnKeyDown(key);
    EXPECT_EQ(ChildNamed(chapters, wxT("Opening")), nullptr);
    EXPECT_EQ(ChildNamed(chapters, wxT("Sibling")), sibling);
    EXPECT_EQ(chapters->GetParent(), first->GetProjectRootNode());
    // The note leaves the tree at once, but its file is checked after a save, when queued removals
    // are carried out.
    ASSERT_TRUE(first->SaveIndex(first->GetFilename()));
    EXPECT_FALSE(wxFileExists(path));
    EXPECT_TRUE(wxFileExists(sibling->GetFullPath()));
}

// Pastes twice from one cut or copy, so the clipboard must still hold the document after the first
// paste. The two results need different files, or the second would overwrite the first.
TEST_F(ProjectTree, CutAndCopyThenPasteKeepTheContentOnDisk)
{
    const struct
    {
        const char* what;
        bool cut;
    } cases[] = {{"copy", false}, {"cut", true}};
    for (const auto& c : cases)
    {
        pmTextNoteDocument* source = AddNote(chapters, wxT("Source"));
        // Gives "copy me" in the first round and "cut me" in the second, so content left over from
        // the other round would be noticed.
        WriteNote(source, wxString::FromUTF8(c.what) + wxT(" me"));
        const wxString sourcePath = source->GetFullPath();
        ASSERT_TRUE(c.cut ? manager->CutNote(source) : manager->CopyNote(source)) << c.what;
        pmDocument* first_paste = manager->PasteNote(drafts, nullptr);
        pmDocument* second_paste = manager->PasteNote(drafts, nullptr);
        ASSERT_TRUE(first_paste && second_paste) << c.what;
        EXPECT_NE(first_paste->GetFullPath(), second_paste->GetFullPath()) << c.what;
        ASSERT_TRUE(first->SaveIndex(first->GetFilename()));
        for (pmDocument* pasted : {first_paste, second_paste})
            EXPECT_EQ(ReadFile(pasted->GetFullPath()), wxString::FromUTF8(c.what) + wxT(" me"))
                << c.what;
        // A copy leaves its source and its file alone.
        if (!c.cut)
        {
            EXPECT_EQ(source->GetParent(), chapters);
            EXPECT_EQ(ReadFile(sourcePath), wxT("copy me"));
        }
        // Empties Drafts for the next round. The copied source stays in Chapters, so the cut round
        // works beside another note of the same title.
        manager->DeleteNote(first_paste);
        manager->DeleteNote(second_paste);
    }
}

TEST_F(ProjectTree, SelectingAnItemDisplaysItsDocumentUnlessSuppressed)
{
    tree->SelectItem(drafts->GetTreeItem());
    qsLetWindowsSettle(2);
    EXPECT_EQ(ShownDocument(), drafts);
    EXPECT_EQ(tree->GetCurrentProject(), first);

    // Suppression need only surround SelectItem, because the selection handler runs inside that
    // call. The settling afterwards would reveal a display that had merely been delayed.
    tree->SetSuppressDisplay(true);
    tree->SelectItem(note->GetTreeItem());
    tree->SetSuppressDisplay(false);
    qsLetWindowsSettle(2);
    EXPECT_EQ(ShownDocument(), drafts);

    // This note belongs to the other project, so selecting it must switch the current project as
    // well as the display.
    tree->SelectItem(other->GetTreeItem());
    qsLetWindowsSettle(2);
    EXPECT_EQ(ShownDocument(), other);
    EXPECT_EQ(tree->GetCurrentProject(), second);
}

TEST_F(ProjectTree, RightClickOffTheItemsShowsNoMenuAndKeepsTheSelection)
{
    SelectInTree(drafts);
    wxRect last;
    ASSERT_TRUE(tree->GetBoundingRect(other->GetTreeItem(), last, true));
    // Elsewhere is the last item in the tree, so a point 40 pixels under its label is clear of all
    // items. With a label ending at y 150, the click falls at 190. Context menu events carry
    // screen coordinates, hence the conversion.
    const wxPoint below = tree->ClientToScreen(wxPoint(last.x + 4, last.GetBottom() + 40));
    // Makes sure the point is still inside the tree; in a window too short for it the click would
    // prove nothing.
    ASSERT_LT(last.GetBottom() + 40, tree->GetClientSize().y);
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, tree->GetId(), below);
    event.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(tree->GetPopupMenu(), nullptr);
    EXPECT_EQ(tree->GetDocument(tree->GetSelection()), drafts);
}

TEST_F(ProjectTree, TheTreeTakesTheManagersIconsAndLetsGoOfThemAndOfTheManager)
{
    // Comparing addresses shows that the tree uses the manager's own image list and not a copy.
    EXPECT_EQ(tree->GetImageList(), &manager->GetImageList());
    EXPECT_EQ(tree->GetName(), wxT("treeCtrl"));
    EXPECT_TRUE(tree->GetDropEffectAboveItem());
    // A tree that goes away leaves the manager without a dangling tree.
    pmTreeCtrl* spare = new pmTreeCtrl(frame, pmID_TREE_CTRL);
    manager->SetTreeCtrl(spare);
    // Deleting the window directly runs its destructor at once, so the manager can be checked on
    // the next line. It also removes the window from its parent frame, which therefore will not
    // delete it again.
    delete spare;
    EXPECT_EQ(manager->GetTreeCtrl(), nullptr);
    // Gives the manager the fixture's tree back, since the spare took its place.
    manager->SetTreeCtrl(tree);
}

TEST_F(ProjectTree, NextAndPreviousWalkTheTreeInOrderAndSelectWhatTheyShow)
{
    // Tree order: root, first, Chapters, Opening, Drafts, second, Elsewhere.
    pmDocument* order[] = {first->GetProjectRootNode(), chapters, note, drafts,
                           second->GetProjectRootNode(), other};
    SelectInTree(first->GetProjectRootNode());
    // Starts at 1 because the first entry is already selected; five steps then reach Elsewhere.
    for (size_t i = 1; i < WXSIZEOF(order); i++)
    {
        ASSERT_TRUE(manager->NextDocument(area)) << i;
        EXPECT_EQ(manager->SelectedForCommand(), order[i]) << i;
        EXPECT_EQ(ShownDocument(), order[i]) << i;
    }
    // At the end of the tree the call returns false and the last document stays on show; it does
    // not wrap round to the start.
    EXPECT_FALSE(manager->NextDocument(area));
    EXPECT_EQ(ShownDocument(), other);
    // The index is unsigned, so the loop stops at 1 and compares with i - 1. Counting down to 0
    // with a >= test would wrap and run past the array.
    for (size_t i = WXSIZEOF(order) - 1; i > 0; i--)
    {
        ASSERT_TRUE(manager->PreviousDocument(area)) << i;
        EXPECT_EQ(manager->SelectedForCommand(), order[i - 1]) << i;
    }
}

TEST_F(ProjectTree, ExpandingOneLevelOpensOnlyTheGivenItem)
{
    EXPECT_EQ(tree->GetItemText(manager->GetRootNode()->GetTreeItem()), wxT("Projects"));
    pmDocument* root = first->GetProjectRootNode();
    // SetUp opened everything. This closes the item and all levels below it, so Chapters cannot
    // appear open merely because it was open before.
    tree->CollapseAllChildren(root->GetTreeItem());
    ASSERT_FALSE(tree->IsExpanded(root->GetTreeItem()));
    manager->ExpandDocument(tree, root, 1);
    EXPECT_TRUE(tree->IsExpanded(root->GetTreeItem()));
    EXPECT_FALSE(tree->IsExpanded(chapters->GetTreeItem()));
    manager->ExpandDocument(tree, root, -1);
    EXPECT_TRUE(tree->IsExpanded(chapters->GetTreeItem()));
    // An item without children is never expanded.
    EXPECT_FALSE(tree->IsExpanded(drafts->GetTreeItem()));
}

// Tree items are made lazily for a project read from disk, so a document may exist without an
// item. The test follows the ways in which items come into being: expanding the parent, adding a
// document, and displaying one that lies deeper.
TEST_F(ProjectTree, AnOpenedProjectsItemsAreMadeWhenTheirParentFirstExpands)
{
    pmHTMLFolderDocument* archive = AddFolder(first->GetProjectRootNode(), wxT("Archive"));
    ASSERT_NE(archive, nullptr);
    ASSERT_NE(AddNote(archive, wxT("Old")), nullptr);
    const wxString file = first->GetFilename();
    ASSERT_TRUE(first->Save());
    // Closing ends the life of the documents SetUp made, so from here on the test works with
    // documents looked up in the reopened project.
    ASSERT_TRUE(manager->Close(true));
    pmProject* opened = manager->Open(file, true);
    ASSERT_NE(opened, nullptr);
    pmDocument* chapters2 = opened->FindDocumentForTitle(wxT("Chapters"), true);
    pmDocument* opening = opened->FindDocumentForTitle(wxT("Opening"), true);
    pmDocument* archive2 = opened->FindDocumentForTitle(wxT("Archive"), true);
    pmDocument* old = opened->FindDocumentForTitle(wxT("Old"), true);
    ASSERT_TRUE(chapters2 && opening && archive2 && old);

    // The project's own level is there at once; below it only buttons.
    ASSERT_TRUE(chapters2->GetTreeItem().IsOk());
    ASSERT_TRUE(archive2->GetTreeItem().IsOk());
    EXPECT_FALSE(opening->GetTreeItem().IsOk());
    EXPECT_FALSE(old->GetTreeItem().IsOk());
    // The item must claim children although none exist yet, or the user would have no button with
    // which to expand it.
    EXPECT_TRUE(tree->ItemHasChildren(chapters2->GetTreeItem()));

    // Expanding makes the items, each with its document.
    tree->Expand(chapters2->GetTreeItem());
    ASSERT_TRUE(opening->GetTreeItem().IsOk());
    EXPECT_EQ(tree->GetDocument(opening->GetTreeItem()), opening);
    EXPECT_EQ(tree->GetItemParent(opening->GetTreeItem()), chapters2->GetTreeItem());

    // A new document is shown and selected: the items of a folder never
    // expanded come with it, in the folder's order.
    pmTextNoteDocument* added = AddNote(archive2, wxT("New"));
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(old->GetTreeItem().IsOk() && added->GetTreeItem().IsOk());
    EXPECT_EQ(tree->GetDocument(tree->GetSelection()), added);
    wxTreeItemIdValue cookie;
    EXPECT_EQ(tree->GetDocument(tree->GetFirstChild(archive2->GetTreeItem(), cookie)), old);
    // Passing false counts direct children and leaves deeper levels out. Two items mean that the
    // old note was not made twice.
    EXPECT_EQ(tree->GetChildrenCount(archive2->GetTreeItem(), false), 2u);

    // Showing a document whose item was never made makes the items on the
    // way down and selects it.
    pmDocument* deep = AddNote(opening->GetParent(), wxT("Deep"));
    ASSERT_NE(deep, nullptr);
    ASSERT_TRUE(opened->Save());
    // Closing and opening again returns Chapters to the unexpanded state. The pointers from the
    // first opening are stale after this, which is why deep is looked up afresh.
    ASSERT_TRUE(manager->Close(true));
    opened = manager->Open(file, true);
    ASSERT_NE(opened, nullptr);
    deep = opened->FindDocumentForTitle(wxT("Deep"), true);
    ASSERT_NE(deep, nullptr);
    ASSERT_FALSE(deep->GetTreeItem().IsOk());

    // A document joined to a folder never expanded waits for it, and the
    // folder shows that it has children.
    pmDocument* folder = deep->GetParent();
    pmTextNoteDocument* joined = new pmTextNoteDocument(wxT("Joined"));
    // The document is linked by hand into the folder, with parent and project set, before the
    // manager is asked to associate it with the tree.
    folder->AddChild(joined, nullptr);
    joined->SetParent(folder);
    joined->SetProject(opened);
    manager->AssociateDocument(joined, folder);
    EXPECT_FALSE(joined->GetTreeItem().IsOk());
    EXPECT_TRUE(tree->ItemHasChildren(folder->GetTreeItem()));

    // Making the item for deep fills its whole folder, so the joined document gets its item too,
    // with the right label.
    manager->DisplayDocument(deep, area, true, nullptr);
    ASSERT_TRUE(deep->GetTreeItem().IsOk());
    EXPECT_EQ(tree->GetDocument(tree->GetSelection()), deep);
    EXPECT_EQ(manager->SelectedForCommand(), deep);
    ASSERT_TRUE(joined->GetTreeItem().IsOk());
    EXPECT_EQ(tree->GetItemText(joined->GetTreeItem()), wxT("Joined"));
}

// Each case starts from the title the one before it left, so the order of the rows matters. The
// last row answers with the title the note already has, which must still count as success.
TEST_F(ProjectTree, RenameAsksForTheTitleAndRelabelsTheItem)
{
    manager->DisplayDocument(note, area, true, nullptr);
    const struct
    {
        const char* answer;
        const char* title;
    } cases[] = {{"Prologue", "Prologue"}, {"", "Prologue"}, {"Prologue", "Prologue"}};
    for (const auto& c : cases)
    {
        // The answer has to be waiting before TreeRename runs, because the prompt is answered
        // within that call.
        prompter->AnswerText(wxString::FromUTF8(c.answer));
        EXPECT_TRUE(manager->TreeRename()) << c.answer;
        EXPECT_EQ(note->GetName(), wxString::FromUTF8(c.title)) << c.answer;
        EXPECT_EQ(tree->GetItemText(note->GetTreeItem()), wxString::FromUTF8(c.title));
    }
    // Must be an ASSERT, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(prompter->Asked().empty());
    EXPECT_EQ(prompter->Asked().back().message, wxT("Please enter a new title."));
    EXPECT_EQ(prompter->Asked().back().caption, wxT("Rename document"));
}
