// The project tree and the search of the main window with the sample
// project open: what the tree shows, a search for a word found in a page,
// a note and a title, stepping through the hits and deleting one of them.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "utils/checkedcast.h"
#include "framework/pmsearchdata.h"
#include "help/texteditor.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmnewdocdlg.h"
#include "workspace/pmreportctrl.h"
#include "workspace/pmsearchwin.h"
#include "workspace/pmtreectrl.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include <functional>

namespace
{
// Fixes how searches run and reads their results back as one line, for tests that work on the
// sample project in a real main window. A test calls OpenSample first, reaches documents by title
// with FindTitled, and acts through the manager, a command or a hand-made event. It then compares
// the tree, the result list and the documents with each other. Where an action asks the writer
// something, the answer is given to the prompter before the action, because the question comes up
// while the action runs.
class SampleTree : public AppWindowFixture
{
protected:
    // The searches below rest on these three values: "timeline" has to match "TIMELINE" in a note,
    // text counts as well as titles, and hits may lie outside the branch that is selected.
    void Configure(heSettings& settings) override
    {
        settings.m_searchIgnoreCase = true;
        settings.m_searchTitlesOnly = false;
        settings.m_searchUnderSelection = false;
    }

    // Joins the text of the rows in list order, with a comma before each row but the first: rows A
    // and B give "A, B", an empty list gives an empty string. The tests look for titles in it with
    // Find, so a part of a longer title matches too.
    wxString Rows()
    {
        pmSearchReportCtrl* list = manager()->GetListCtrl();
        wxString rows;
        for (long row = 0; row < list->GetItemCount(); row++)
            rows += (row ? wxT(", ") : wxT("")) + list->GetItemText(row);
        return rows;
    }
};
} // namespace

TEST_F(SampleTree, TheTreeShowsTheSampleWithItsIconsAndTakesAPicture)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmTreeCtrl* tree = manager()->GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    frame->SetSize(1000, 900);
    // Room for the whole sample in the picture.
    frame->GetLeftSplitterWindow()->SetSashPosition(620);
    // The branches are opened before the page is displayed, so that the picture at the end shows
    // the whole sample.
    manager()->ExpandDocument(tree, manager()->GetRootNode(), -1);
    pmDocument* timeline = FindTitled(manager()->GetRootNode(), wxT("Story Timeline"));
    ASSERT_NE(timeline, nullptr);
    manager()->DisplayDocument(timeline, true, nullptr);
    qsLetWindowsSettle(10);

    // The project item is bold and named after the project; every item has
    // the icon its document names.
    pmDocument* projectRoot = project->GetProjectRootNode();
    EXPECT_TRUE(tree->IsBold(projectRoot->GetTreeItem()));
    EXPECT_EQ(tree->GetItemText(projectRoot->GetTreeItem()), project->GetProjectName());
    int items = 0;
    // The walk starts at the project item itself and ends when FindNextDocument, given the same
    // item as its limit, returns null.
    for (pmDocument* doc = projectRoot; doc; doc = manager()->FindNextDocument(doc, projectRoot))
    {
        // This one is an ASSERT because the checks after it hand the item to the tree, which needs
        // a valid one.
        ASSERT_TRUE(doc->GetTreeItem().IsOk()) << doc->GetName();
        EXPECT_EQ(tree->GetItemImage(doc->GetTreeItem()),
                  manager()->FindIconIndex(doc->GetIconName()))
            << doc->GetName();
        // Item and document must lead to each other: the way from the document to its item and
        // back has to end at the same object.
        EXPECT_EQ(tree->GetDocument(doc->GetTreeItem()), doc);
        items++;
    }
    // Without this count the test would also pass if the walk ended after the first item.
    EXPECT_GT(items, 10);
    EXPECT_EQ(tree->GetDocument(tree->GetSelection()), timeline);
    EXPECT_EQ(Shown(), timeline);
    // The addresses are compared, not the contents: the tree uses the manager's own list, so an
    // index from FindIconIndex means the same picture in both.
    EXPECT_EQ(tree->GetImageList(), &manager()->GetImageList());
    tree->ScrollTo(manager()->GetRootNode()->GetTreeItem());
    qsLetWindowsSettle(5);
    EXPECT_FALSE(qsSaveScreenshot(tree, wxT("project-tree")).empty());
}

TEST_F(SampleTree, SearchFindsAPageANoteAndATitleAndStepsOnPastADeletedHit)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmDocument* resources = FindTitled(manager()->GetRootNode(), wxT("Resources"));
    ASSERT_NE(resources, nullptr);
    // The title does not hold the word searched for, so only the text can make this note a hit,
    // and only if case is ignored.
    pmHTMLDocument* note = new pmHTMLDocument(wxT("Plot notes"));
    note->SetText(wxT("<P>Sketch the TIMELINE first.</P>"));
    resources->AddChild(note, nullptr);
    note->SetProject(project);
    ASSERT_TRUE(note->CreateNewDocument());
    manager()->AssociateDocument(note, resources);

    // The field of the main window runs the search.
    pmSearchTextCtrl* field = pmCheckedCast<pmSearchTextCtrl>(frame->GetSearchTextCtrl());
    ASSERT_NE(field, nullptr);
    // ChangeValue sends no text event, so the search starts with the Enter event below and not
    // earlier.
    field->ChangeValue(wxT("timeline"));
    wxCommandEvent enter(wxEVT_TEXT_ENTER, pmID_SEARCH_FIELD);
    enter.SetEventObject(field);
    // ProcessEvent returns after the handlers have run, so the list can be read on the next line.
    field->GetEventHandler()->ProcessEvent(enter);

    // A title ("Story Timeline"), pages whose text has the word, the note.
    const wxString rows = Rows();
    for (const char* title : {"Welcome to Taletracks", "Writing", "Story Timeline", "Plot notes"})
        EXPECT_NE(rows.Find(wxString::FromUTF8(title)), wxNOT_FOUND) << title << " in " << rows;
    // A title without a match must be missing, or a search that lists every document would pass.
    EXPECT_EQ(rows.Find(wxT("Installing")), wxNOT_FOUND);
    const long count = manager()->GetListCtrl()->GetItemCount();
    // The steps below need several hits: the one before last is deleted, and it must not be the
    // first. With four hits it is the one at index 2.
    ASSERT_GE(count, 4);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              wxString::Format(wxT("%ld documents found."), count));

    // First, next, previous, last, each shown and selected in the tree.
    std::vector<pmDocument*> hits;
    // The documents are noted in result order now, because the deletion below changes what the
    // search holds.
    for (wxList::compatibility_iterator node = manager()->GetSearchResults().GetFirst(); node;
         node = node->GetNext())
        hits.push_back(pmCheckedCast<pmDocument>(static_cast<pmSearchData*>(node->GetData())->GetObject()));
    // A search shows its first hit without a step. The page shown is compared with the hit's
    // viewable document, which need not be the hit itself.
    EXPECT_EQ(Shown(), hits[0]->GetViewableDocument());
    ASSERT_TRUE(manager()->SearchNext());
    EXPECT_EQ(manager()->SelectedForCommand(), hits[1]);
    ASSERT_TRUE(manager()->SearchPrevious());
    EXPECT_EQ(manager()->SelectedForCommand(), hits[0]);
    ASSERT_TRUE(manager()->SearchLast());
    EXPECT_EQ(manager()->SelectedForCommand(), hits.back());
    // Stepping stops at the last hit and does not start over from the first.
    EXPECT_FALSE(manager()->CanSearchNext());

    // Deleting the document of the hit before last: its row goes, stepping
    // goes on over the hits that remain.
    pmDocument* gone = hits[hits.size() - 2];
    // The title is taken before the deletion; after it, gone must not be used any more.
    const wxString goneTitle = gone->GetName();
    // SearchLast left the search on the last hit, so one step back makes the document to be
    // deleted the current hit, the hardest case for stepping on.
    ASSERT_TRUE(manager()->SearchPrevious());
    ASSERT_TRUE(manager()->DeleteDocument(gone));
    EXPECT_EQ(manager()->GetListCtrl()->GetItemCount(), count - 1);
    EXPECT_EQ(Rows().Find(goneTitle), wxNOT_FOUND);
    // The next hit after the deleted one is the last: it is neither skipped nor is the search back
    // at the start.
    EXPECT_TRUE(manager()->SearchNext());
    EXPECT_EQ(manager()->SelectedForCommand(), hits.back());
    ASSERT_TRUE(manager()->SearchFirst());
    // From the first of count - 1 remaining hits it takes count - 2 steps to the last. With five
    // hits before the deletion, four remain and the loop steps three times.
    for (long step = 1; step < count - 1; step++)
        EXPECT_TRUE(manager()->SearchNext());
    EXPECT_EQ(manager()->SelectedForCommand(), hits.back());
}

TEST_F(SampleTree, PagesFindTheirTextIgnoringCase)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const struct
    {
        const char* title;
        const char* word; // in the text, not in the title
    } cases[] = {
        {"Installing Taletracks", "UNPACK THE ARCHIVE"},
        {"Progress Goals", "SET A DAILY GOAL"},
    };
    for (const auto& c : cases)
    {
        pmDocument* doc = FindTitled(manager()->GetRootNode(), wxString::FromUTF8(c.title));
        ASSERT_NE(doc, nullptr) << c.title;
        // The same word is looked for twice in the same page and only the last argument differs: 1
        // | 2 must find it, 2 alone must not. The word goes in as small letters, whatever the
        // table holds.
        EXPECT_NE(doc->SearchContent(wxString::FromUTF8(c.word).Lower(), 0, 1 | 2), -1)
            << c.title;
        EXPECT_EQ(doc->SearchContent(wxString::FromUTF8(c.word).Lower(), 0, 2), -1) << c.title;
    }
}

TEST_F(SampleTree, TheNewDocumentDialogOffersThePageTypesOfTheApplication)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmDocument* writing = FindTitled(manager()->GetRootNode(), wxT("Writing"));
    ASSERT_NE(writing, nullptr);
    // The dialog is made for the document selected at that time, so the selection comes first; the
    // box for creating a child then follows whether that document is a folder.
    manager()->DisplayDocument(writing, true, nullptr);
    qsLetWindowsSettle(3);
    pmNewDocumentDialog* dialog = new pmNewDocumentDialog(frame);
    EXPECT_GT(dialog->GetRowCount(), 0);
    EXPECT_TRUE(dialog->GetCreateAsChildCtrl()->GetValue() == writing->IsFolder());
    dialog->GetTitleCtrl()->ChangeValue(wxT("Dialogue"));
    // Show returns at once, where ShowModal would hold the test until somebody closed the dialog.
    // A dialog made with new and shown like this is ended with Destroy.
    dialog->Show();
    qsLetWindowsSettle(5);
    EXPECT_FALSE(qsSaveScreenshot(dialog, wxT("new-document-dialog-sample")).empty());
    dialog->Destroy();
}

TEST_F(SampleTree, EveryWayOfDeletingAsksAndNamesWhatGoesWithIt)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmTreeCtrl* tree = manager()->GetTreeCtrl();
    manager()->ExpandDocument(tree, manager()->GetRootNode(), -1);
    pmDocument* writing = FindTitled(project->GetProjectRootNode(), wxT("Writing"));
    ASSERT_NE(writing, nullptr);
    // The number in the expected question comes from these three children, so a change of the
    // sample has to fail here first.
    ASSERT_EQ(writing->GetChildren().GetCount(), 3u);
    const wxString question = wxT("Are you sure you wish to delete Writing?\n"
                                  "The 3 documents below it will be deleted with it.");
    // The tree's selection decides what a delete command applies to. A failed ASSERT in here
    // leaves only the lambda, and the test goes on after the call.
    auto select = [&](pmDocument* doc) {
        tree->SelectItem(doc->GetTreeItem());
        qsLetWindowsSettle(2);
        ASSERT_EQ(manager()->SelectedForCommand(), doc);
    };
    // The context menu's Delete reaches the frame from the tree; the Edit
    // menu and the toolbar send one command; the key goes through the tree.
    auto contextMenu = [&] {
        wxCommandEvent event(wxEVT_MENU, pmID_TREE_DELETE);
        event.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(event);
    };
    auto editMenuOrToolbar = [&] { Command(pmID_DELETE_DOCUMENT); };
    auto deleteKey = [&] {
        // The tree event carries the selected item and wraps the key press, which is where the key
        // code is read from. The handler is called directly, so no keyboard focus is needed.
        wxTreeEvent key(wxEVT_TREE_KEY_DOWN, tree, tree->GetSelection());
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = WXK_DELETE;
        key.SetKeyEvent(press);
        tree->OnKeyDown(key);
    };
    const struct
    {
        const char* what;
        // Each lambda has a type of its own; std::function lets one table hold them all.
        std::function<void()> act;
    } ways[] = {
        {"context menu", contextMenu},
        {"Edit menu and toolbar", editMenuOrToolbar},
        {"Delete key", deleteKey},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.what);
        select(writing);
        // The prompter keeps its questions across the rounds, so each round compares with the
        // number before it: one more means that the action asked exactly once.
        const size_t asked = prompter->Asked().size();
        prompter->Answer(wxNO);
        way.act();
        ASSERT_EQ(prompter->Asked().size(), asked + 1) << "one question";
        EXPECT_EQ(prompter->Asked().back().message, question);
        EXPECT_EQ(prompter->Asked().back().caption, wxT("Delete Document"));
        EXPECT_EQ(FindTitled(project->GetProjectRootNode(), wxT("Writing")), writing) << "No keeps it";
        EXPECT_EQ(writing->GetChildren().GetCount(), 3u);
    }
    qsSaveMessageScreenshot(frame, question, prompter->Asked().back().caption,
                            prompter->Asked().back().style, wxT("delete_question"));

    // A document with nothing below it is named alone; Yes deletes it.
    pmDocument* timeline = FindTitled(writing, wxT("Story Timeline"));
    ASSERT_NE(timeline, nullptr);
    // Selecting anew is needed, since the rounds above left Writing selected.
    select(timeline);
    prompter->Answer(wxYES);
    contextMenu();
    EXPECT_EQ(prompter->Asked().back().message, wxT("Are you sure you wish to delete Story Timeline?"));
    // Looked up by title, since the pointer must not be used after the deletion.
    EXPECT_EQ(FindTitled(project->GetProjectRootNode(), wxT("Story Timeline")), nullptr);

    // Yes on the folder takes it with what is below it.
    select(writing);
    prompter->Answer(wxYES);
    deleteKey();
    // Story Timeline is gone by now, so two of the three children are left to be counted.
    EXPECT_EQ(prompter->Asked().back().message,
              wxT("Are you sure you wish to delete Writing?\n"
                  "The 2 documents below it will be deleted with it."));
    EXPECT_EQ(FindTitled(project->GetProjectRootNode(), wxT("Writing")), nullptr);
    EXPECT_EQ(FindTitled(project->GetProjectRootNode(), wxT("Characters")), nullptr);
}

TEST_F(SampleTree, NewDocumentOffersTheBranchsTypeFirstShowsEveryTypeAndWarnsOfATakenTitle)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const struct
    {
        pmDocument* selected;
        const char* firstType;
    } branches[] = {
        {FindTitled(project->GetHelpRootNode(), wxT("Writing")), "text-editor-document"},
        {project->GetHelpRootNode(), "text-editor-document"},
        {project->GetResourceRootNode(), "text-document"},
    };
    for (const auto& branch : branches)
    {
        ASSERT_NE(branch.selected, nullptr);
        SCOPED_TRACE(branch.selected->GetName());
        manager()->DisplayDocument(branch.selected, true, nullptr);
        qsLetWindowsSettle(2);
        // Each branch gets a new dialog, because the order of the types depends on the document
        // selected when it is made.
        pmNewDocumentDialog* dialog = new pmNewDocumentDialog(frame);
        dialog->Show();
        qsLetWindowsSettle(5);
        ASSERT_GT(dialog->GetRowCount(), 4);
        EXPECT_EQ(dialog->GetRowTemplate(0)->GetTypeName(), wxString::FromUTF8(branch.firstType));
        EXPECT_EQ(dialog->GetTypeList()->GetSelection(), 0);
        // No type below the fold: the list ends in blank space.
        wxListBox* list = dialog->GetTypeList();
        // A point two pixels above the lower edge must hit no entry. The check after it, near the
        // top, proves that HitTest finds entries at all.
        EXPECT_EQ(list->HitTest(wxPoint(5, list->GetClientSize().y - 2)), wxNOT_FOUND);
        EXPECT_NE(list->HitTest(wxPoint(5, 5)), wxNOT_FOUND);
        if (branch.selected == project->GetResourceRootNode())
            qsSaveScreenshot(dialog, wxT("new-document-under-resources"));
        dialog->Destroy();
    }

    // A title a sibling has already: the writer is asked and may go on.
    pmDocument* writing = FindTitled(project->GetHelpRootNode(), wxT("Writing"));
    manager()->DisplayDocument(writing, true, nullptr);
    qsLetWindowsSettle(2);
    for (int answer : {wxNO, wxYES})
    {
        pmNewDocumentDialog dialog(frame);
        // The sibling is titled "Characters": the comparison ignores case, while the question
        // quotes the title as typed.
        dialog.GetTitleCtrl()->ChangeValue(wxT("characters"));
        prompter->Answer(answer);
        const size_t asked = prompter->Asked().size();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);
        ASSERT_EQ(prompter->Asked().size(), asked + 1);
        EXPECT_EQ(prompter->Asked().back().message,
                  wxT("Writing already holds a document titled \"characters\".\n"
                      "Create another one with the same title?"));
        // The dialog is not run modally, so its return code stays 0 until OK is accepted. No
        // leaves it at 0, Yes makes it wxID_OK.
        EXPECT_EQ(dialog.GetReturnCode(), answer == wxYES ? wxID_OK : 0);
    }

    // An image document keeps the title typed for it.
    pmDocument* resources = project->GetResourceRootNode();
    manager()->DisplayDocument(resources, true, nullptr);
    qsLetWindowsSettle(2);
    pmNewDocumentDialog dialog(frame);
    int imageRow = -1;
    // The row is found by its type name, because its position changes with the branch selected.
    for (int row = 0; row < dialog.GetRowCount(); row++)
        if (dialog.GetRowTemplate(row)->GetTypeName() == wxT("image-document"))
            imageRow = row;
    ASSERT_NE(imageRow, -1);
    // Neither SetSelection nor ChangeValue sends an event, so the dialog has to read the type and
    // the title back from its controls.
    dialog.GetTypeList()->SetSelection(imageRow);
    dialog.GetTitleCtrl()->ChangeValue(wxT("Cover picture"));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.GetEventHandler()->ProcessEvent(ok);
    ASSERT_EQ(dialog.GetReturnCode(), wxID_OK);
    // The document is created only after OK was accepted, and goes below the document that was
    // selected when the dialog was made.
    pmDocument* image = dialog.CreateDocument(frame->GetMultiDocumentContainerWindow());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), wxT("Cover picture"));
    EXPECT_EQ(image->GetParent(), resources);
}
