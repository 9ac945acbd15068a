// The New Document dialog: the types it offers, where the new document
// goes, and what OK, Ctrl+Return and a refusing validator do.

#include "windowfixture.h"

#include "workspace/pmnewdocdlg.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

namespace
{
// A validator that refuses whatever is typed.
class qsRefusingValidator : public wxValidator
{
public:
    // SetValidator stores a clone of what it is given, so the window asks this copy and not the
    // object the test passed in.
    wxObject* Clone() const override { return new qsRefusingValidator; }
    bool Validate(wxWindow*) override
    {
        asked++;
        return false;
    }
    // Both transfers succeed, so Validate is the only step of this validator that can hold the
    // dialog back.
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
    // Static because the clone inside the control does the counting, out of the test's reach. It
    // outlives each test, so a test that reads it must set it to zero first.
    static int asked;
};
int qsRefusingValidator::asked = 0;
// Answers the modal dialog: OK after typing a title, or Cancel.
class ExpectNewDocument : public wxExpectModalBase<pmNewDocumentDialog, ExpectNewDocument>
{
public:
    ExpectNewDocument(int answer, const wxString& title) : m_answer(answer), m_title(title) {}

protected:
    // Called by the modal hook in place of showing the dialog; the value returned here becomes the
    // result of ShowModal. Cancel returns at once and leaves the dialog untouched. For OK the
    // button event goes through the dialog's own handler, and its return code is passed on, so a
    // handler that refused would be seen by the caller instead of being covered up by a fixed
    // wxID_OK.
    int OnInvoked(pmNewDocumentDialog* dialog) const override
    {
        if (m_answer != wxID_OK)
            return m_answer;
        dialog->GetTitleCtrl()->ChangeValue(m_title);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(ok);
        return dialog->GetReturnCode();
    }

private:
    int m_answer;
    wxString m_title;
};
} // namespace

// Gives each test one project, book, whose root holds the folder Part One, which in turn holds A
// page. The tests depend on that shape: selecting the folder, the page, the root or nothing leads
// the dialog to different parents, and the folder starts with exactly one child.
class NewDocumentDialog : public WindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the lines below use what it provides,
        // such as the manager and the tree.
        WindowFixture::SetUp();
        project = NewProject(wxT("book.qsx"));
        ASSERT_NE(project, nullptr);
        folder = AddFolder(project->GetProjectRootNode(), wxT("Part One"));
        page = AddNote(folder, wxT("A page"));
        ASSERT_TRUE(folder && page);
        manager->ExpandDocument(tree, manager->GetRootNode(), -1);
    }

    // Clears the tree selection with the suppress flag raised only around Unselect. The flag is
    // lowered again at once, so selections made later in the same test run without it.
    void SelectNothing()
    {
        tree->SetSuppressDisplay(true);
        tree->Unselect();
        tree->SetSuppressDisplay(false);
    }

    pmProject* project = nullptr;
    pmHTMLFolderDocument* folder = nullptr;
    pmTextNoteDocument* page = nullptr;
};

// Checks both states of the box for each kind of selection. A folder starts checked and falls back
// to its own parent, book, when unchecked. A page starts unchecked and names its parent either
// way. With nothing selected, a single project supplies its root, while two projects leave no
// parent to choose.
TEST_F(NewDocumentDialog, TheSelectionDecidesTheParentAndTheCheckBox)
{
    const struct
    {
        const char* what;
        int selection; // 0 folder, 1 page, 2 project root, 3 nothing
        bool secondProject;
        bool checked;
        const char* description;
        const char* unchecked; // the description with the box turned off
    } cases[] = {
        {"folder", 0, false, true, "Document will be created as a child of Part One",
         "Document will be created as a child of book"},
        {"page", 1, false, false, "Document will be created as a child of Part One",
         "Document will be created as a child of Part One"},
        // A project's root is never replaced by its parent.
        {"project root", 2, false, true, "Document will be created as a child of book",
         "Document will be created as a child of book"},
        {"nothing, one project", 3, false, false, "Document will be created as a child of book",
         "Document will be created as a child of book"},
        {"nothing, two projects", 3, true, false, "Could not find a suitable parent.",
         "Could not find a suitable parent."},
    };
    for (const auto& c : cases)
    {
        pmProject* extra = c.secondProject ? NewProject(wxT("extra.qsx")) : nullptr;
        // The order must match the numbers in the selection field, which index this array; the
        // null entry stands for no selection.
        pmDocument* selected[] = {folder, page, project->GetProjectRootNode(), nullptr};
        if (selected[c.selection])
            SelectInTree(selected[c.selection]);
        else
            SelectNothing();
        {
            // Built after the selection is made, because the box and description are checked as
            // the constructor left them. The inner block destroys the dialog before the next case
            // changes the selection.
            pmNewDocumentDialog dialog(frame);
            EXPECT_EQ(dialog.GetCreateAsChildCtrl()->GetValue(), c.checked) << c.what;
            EXPECT_EQ(dialog.GetDescriptionCtrl()->GetLabel(), wxString::FromUTF8(c.description))
                << c.what;
            dialog.GetCreateAsChildCtrl()->SetValue(false);
            // SetValue changes the box without sending an event, so the click is sent by hand;
            // otherwise the description would still show the text for the checked state.
            wxCommandEvent toggle(wxEVT_CHECKBOX, 653);
            toggle.SetEventObject(dialog.GetCreateAsChildCtrl());
            dialog.GetEventHandler()->ProcessEvent(toggle);
            EXPECT_EQ(dialog.GetDescriptionCtrl()->GetLabel(), wxString::FromUTF8(c.unchecked))
                << c.what;
        }
        // The two-project case comes last: the extra project stays open.
        (void)extra;
    }
}

TEST_F(NewDocumentDialog, TheListOffersEveryDisplayNameOfTheVisibleTypesUpToItsTable)
{
    // One template with several display names fills several rows. With the names 0 to 2 set, rows
    // 1 to 3 all lead back to this same template, after the note type in row 0.
    pmTextNoteTemplate* many = new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument),
                                                      wxCLASSINFO(qsNoteView), wxT("Kind 0"),
                                                      wxT("kinds"), wxT("txt"));
    many->SetDisplayName(wxT("Kind 1"), 1);
    many->SetDisplayName(wxT("Kind 2"), 2);
    manager->AddTemplate(many);
    {
        pmNewDocumentDialog dialog(frame);
        // The note type and the three kinds; the folder and root types are
        // not visible.
        ASSERT_EQ(dialog.GetTypeList()->GetCount(), 4u);
        EXPECT_EQ(dialog.GetTypeList()->GetString(0), wxT("Text document"));
        EXPECT_EQ(dialog.GetTypeList()->GetString(3), wxT("Kind 2"));
        EXPECT_EQ(dialog.GetTypeList()->GetSelection(), 0);
        EXPECT_EQ(dialog.GetRowTemplate(0), noteTemplate);
        EXPECT_EQ(dialog.GetRowTemplate(3), many);
        // Row lookups outside the list give null at both ends: with four rows, 4 is the first
        // index past the end and -1 is what a list without a selection reports.
        EXPECT_EQ(dialog.GetRowTemplate(4), nullptr);
        EXPECT_EQ(dialog.GetRowTemplate(-1), nullptr);
        EXPECT_EQ(dialog.GetTitle(), wxT("New Document"));
        EXPECT_EQ(dialog.GetCreateAsChildCtrl()->GetLabel(),
                  wxT("Create as child of &selected document"));
        EXPECT_EQ(dialog.GetWindowVariant(), wxWINDOW_VARIANT_SMALL);
    }
    // Fills the remaining name slots, starting at 3 because 0 to 2 are taken. Together with the
    // note type they reach the table's limit, so the new dialog stops at 50 rows: 49 is the last
    // valid index and 50 gives null.
    for (int i = 3; i < pmDocumentTemplate::MaxDisplayNames; i++)
        many->SetDisplayName(wxString::Format(wxT("Kind %d"), i), i);
    pmNewDocumentDialog dialog(frame);
    EXPECT_EQ(dialog.GetRowCount(), int(pmNewDocumentDialog::MAX_TEMPLATES));
    EXPECT_EQ(int(dialog.GetTypeList()->GetCount()), int(pmNewDocumentDialog::MAX_TEMPLATES));
    EXPECT_NE(dialog.GetRowTemplate(49), nullptr);
    EXPECT_EQ(dialog.GetRowTemplate(50), nullptr);
    // No row chosen: OK picks no template and nothing is made.
    dialog.GetTypeList()->SetSelection(wxNOT_FOUND);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.GetEventHandler()->ProcessEvent(ok);
    EXPECT_EQ(dialog.GetChosenTemplate(), nullptr);
    // Selects a usable parent, so that the null result points to the missing template and not to a
    // missing parent.
    SelectInTree(folder);
    EXPECT_EQ(dialog.CreateDocument(area), nullptr);
}

// OK only records the choice and closes the dialog; the document is made by the separate
// CreateDocument call. An empty title becomes Untitled. The folder gains a child in each round, so
// the new document is looked for at the end of the list and not at a fixed position.
TEST_F(NewDocumentDialog, OKCreatesTheDocumentUnderTheParentWithItsTitle)
{
    const struct
    {
        const char* typed;
        const char* title;
    } cases[] = {{"Chapter notes", "Chapter notes"}, {"", "Untitled"}};
    for (const auto& c : cases)
    {
        SelectInTree(folder);
        pmNewDocumentDialog dialog(frame);
        dialog.GetTitleCtrl()->ChangeValue(wxString::FromUTF8(c.typed));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(dialog.GetChosenTemplate(), noteTemplate);
        pmDocument* doc = dialog.CreateDocument(area);
        ASSERT_NE(doc, nullptr) << c.typed;
        EXPECT_EQ(doc->GetName(), wxString::FromUTF8(c.title));
        EXPECT_EQ(doc->GetParent(), folder);
        EXPECT_EQ(folder->GetChildren().GetLast()->GetData(), doc);
        EXPECT_EQ(ShownDocument(), doc);
        EXPECT_TRUE(project->IsModified());
    }
}

TEST_F(NewDocumentDialog, WithoutAParentItSaysSoAndMakesNothing)
{
    // A second project removes the fallback to a single project's root, which would otherwise
    // serve as parent when nothing is selected.
    pmProject* extra = NewProject(wxT("extra.qsx"));
    ASSERT_NE(extra, nullptr);
    SelectNothing();
    pmNewDocumentDialog dialog(frame);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.GetEventHandler()->ProcessEvent(ok);
    // The reply is registered before CreateDocument, so that a prompt raised during that call
    // finds it waiting.
    prompter->Answer(wxOK);
    EXPECT_EQ(dialog.CreateDocument(area), nullptr);
    ASSERT_FALSE(prompter->Asked().empty());
    EXPECT_EQ(prompter->Asked().back().message, wxT("Please select a parent document first."));
    EXPECT_EQ(prompter->Asked().back().caption, wxT("New document"));
}

TEST_F(NewDocumentDialog, ARefusingValidatorKeepsTheDialogOpen)
{
    SelectInTree(folder);
    pmNewDocumentDialog dialog(frame);
    dialog.GetTitleCtrl()->SetValidator(qsRefusingValidator());
    // Starts from a code other than wxID_OK, so the last check can tell whether the OK handler set
    // it despite the refusal.
    dialog.SetReturnCode(0);
    qsRefusingValidator::asked = 0;
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.GetEventHandler()->ProcessEvent(ok);
    EXPECT_GT(qsRefusingValidator::asked, 0);
    EXPECT_NE(dialog.GetReturnCode(), wxID_OK);
}

// Uses real key strokes, so the dialog must be shown, raised and given time to settle before the
// title field takes the focus; keys sent earlier could land in another window. It is shown without
// a modal loop, which lets the test go on and read the return code.
TEST_F(NewDocumentDialog, CtrlReturnInTheTitleFieldActsAsOK)
{
    SelectInTree(folder);
    pmNewDocumentDialog* dialog = new pmNewDocumentDialog(frame);
    dialog->SetReturnCode(0);
    dialog->Show();
    dialog->Raise();
    qsLetWindowsSettle(5);
    dialog->GetTitleCtrl()->SetFocus();
    qsLetWindowsSettle(3);
    wxUIActionSimulator sim;
    sim.Text("Keys");
    sim.Char(WXK_RETURN, wxMOD_CONTROL);
    qsLetWindowsSettle(5);
    // The text is exactly what was typed, so Ctrl+Return was taken as a command and added nothing
    // to the field.
    EXPECT_EQ(dialog->GetTitleCtrl()->GetValue(), wxT("Keys"));
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog->GetChosenTemplate(), noteTemplate);
    dialog->Destroy();
}

TEST_F(NewDocumentDialog, TheNewDocumentCommandRunsTheDialogModally)
{
    SelectInTree(page);
    // The macro installs the hook for this one call and fails if the expected dialog does not
    // appear. Cancelling makes NewDocument return false, and the folder keeps only the page from
    // SetUp.
    wxTEST_DIALOG(EXPECT_FALSE(manager->NewDocument(frame, area)),
                  ExpectNewDocument(wxID_CANCEL, wxEmptyString));
    EXPECT_EQ(folder->GetChildren().GetCount(), 1u);

    wxTEST_DIALOG(EXPECT_TRUE(manager->NewDocument(frame, area)),
                  ExpectNewDocument(wxID_OK, wxT("From the menu")));
    // A page selected: the new document goes beside it.
    ASSERT_EQ(folder->GetChildren().GetCount(), 2u);
    // The list node hands back a plain wxObject pointer, so it needs the cast before the name can
    // be read.
    EXPECT_EQ(static_cast<pmDocument*>(folder->GetChildren().GetLast()->GetData())->GetName(),
              wxT("From the menu"));
}

TEST_F(NewDocumentDialog, Picture)
{
    SelectInTree(folder);
    pmNewDocumentDialog* dialog = new pmNewDocumentDialog(frame);
    dialog->GetTitleCtrl()->ChangeValue(wxT("Chapter notes"));
    dialog->Show();
    qsLetWindowsSettle(5);
    EXPECT_FALSE(qsSaveScreenshot(dialog, wxT("new-document-dialog")).empty());
    // Nothing clipped: every control lies inside the client area.
    const wxRect client(wxPoint(0, 0), dialog->GetClientSize());
    // Child rectangles are relative to the parent's client area, so they compare directly with one
    // that starts at (0, 0). A control that sticks out on any side fails, and its name is
    // reported.
    for (wxWindow* child : dialog->GetChildren())
        EXPECT_TRUE(client.Contains(child->GetRect())) << child->GetName();
    // A shown top-level window is released through Destroy, which lets pending events finish
    // before the object is deleted.
    dialog->Destroy();
}
