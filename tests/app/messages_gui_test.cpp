// What the window says after a command: a save that could not write a page
// gives the reason, names its buttons and says which pages stay unsaved; the
// status bar starts empty for another project; the modified mark follows
// the editor's undo and survives undocking; exports say where they wrote.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "framework/pmcommandids.h"
#include "framework/pmlistof.h"
#include "help/texteditor.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "utils/checkedcast.h"

#include <wx/statusbr.h>
#include <wx/uiaction.h>

namespace
{
wxString U8(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

class Messages : public AppWindowFixture
{
protected:
    // Undocking needs the documents in tabs.
    void Configure(heSettings& settings) override { settings.m_showDocumentsInTabs = true; }

    void Open(const wxString& name = wxT("Taletracks"))
    {
        project = OpenSample(name);
        ASSERT_TRUE(project);
        pages.clear();
        for (pmDocument* doc : pmListOf<pmDocument>(project->GetHelpRootNode()->GetChildren()))
            if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
                pages.push_back(page);
        ASSERT_GE(pages.size(), 2u);
    }

    heTextEditorCtrl* Show(heTextEditorDocument* page)
    {
        manager()->ShowDocument(page, true, nullptr);
        qsLetWindowsSettle(3);
        heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
        return view ? view->GetTextCtrl() : nullptr;
    }

    wxString StatusLine() { return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText() : wxString(); }

    // Whether the window's title marks the shown page as changed.
    bool Marked() { return frame->GetTitle().Contains(wxT("*]")); }

    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
};
} // namespace

TEST_F(Messages, ASaveThatCannotWriteAPageSaysWhyAndWhichPagesStayUnsaved)
{
    Open();
    heTextEditorCtrl* editor = Show(pages[0]);
    ASSERT_TRUE(editor);
    editor->GotoPos(0);
    editor->AddText(U8("Geänderter Text "));
    ASSERT_TRUE(pages[0]->IsModified());
    // A folder stands where the page's file is written.
    const wxString path = pages[0]->GetFullPath();
    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxFileName::Mkdir(path));

    prompter->Answer(wxYES).Answer(wxNO);
    const size_t asked = prompter->Asked().size();
    Command(wxID_SAVE);
    qsLetWindowsSettle(2);
    ASSERT_EQ(prompter->Asked().size(), asked + 2) << "asked once, and again after Try Again";
    const auto& question = prompter->Asked().back();
    EXPECT_TRUE(question.message.StartsWith(wxT("Could not save ") + path + wxT(": a folder is in its place.\n")))
        << question.message.utf8_str();
    EXPECT_EQ(question.message.Find(wxT("Return")), wxNOT_FOUND);
    EXPECT_EQ(question.yes, wxT("Try Again"));
    EXPECT_EQ(question.no, wxT("Skip This Page"));
    EXPECT_EQ(question.style & wxCANCEL, wxCANCEL);
    // Skipped: the rest is saved, the page's edits stay in the project, and
    // the status bar and the title say so.
    EXPECT_EQ(StatusLine(), wxT("Saved, except the changes to \"") + pages[0]->GetName() +
                                wxT("\": they are not saved yet."));
    EXPECT_TRUE(project->IsModified());
    EXPECT_TRUE(Marked());

    ASSERT_TRUE(wxFileName::Rmdir(path));
    Command(wxID_SAVE);
    qsLetWindowsSettle(2);
    EXPECT_EQ(StatusLine(), wxT("Saved."));
    EXPECT_FALSE(Marked());
    EXPECT_TRUE(wxString::FromUTF8(qsReadBytes(path).c_str()).StartsWith(U8("Geänderter Text ")));
}

TEST_F(Messages, TheStatusBarStartsEmptyForAnotherProject)
{
    Open(wxT("Erste Hilfe"));
    Command(wxID_SAVE);
    EXPECT_EQ(StatusLine(), wxT("Saved."));
    // Another project opened in its place (here a second copy).
    Open(U8("Zweite Hilfe „neu“"));
    EXPECT_EQ(StatusLine(), wxEmptyString);
}

TEST_F(Messages, NothingOpenIsNeverSaidToBeSaved)
{
    // Opening a project with none open saves what is open first; while the
    // opening asks (a recovery copy to bring back), the status bar must not
    // claim a save that did not happen.
    Open();
    ASSERT_TRUE(manager()->Close(true));
    frame->GetStatusBar()->SetStatusText(wxEmptyString);
    EXPECT_TRUE(manager()->SaveModifiedAll());
    EXPECT_EQ(StatusLine(), wxEmptyString);
}

TEST_F(Messages, TheModifiedMarkFollowsUndoAndStaysThroughUndocking)
{
    Open();
    heTextEditorCtrl* editor = Show(pages[1]);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(Marked());
    const wxString saved = editor->GetValue();

    // Typed, then undone back to the saved text.
    editor->SetFocus();
    qsLetWindowsSettle(2);
    wxUIActionSimulator sim;
    sim.Text("xyz");
    qsLetWindowsSettle(3);
    ASSERT_NE(editor->GetValue(), saved) << "the keys reached the editor";
    EXPECT_TRUE(Marked());
    // The recovery copy takes the edits meanwhile (as its timer does);
    // undoing takes them back from the project too.
    ASSERT_TRUE(pages[1]->StoreShownEdits());
    ASSERT_TRUE(project->IsModified());
    while (editor->CanUndo())
    {
        wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
        editor->GetEventHandler()->ProcessEvent(undo);
    }
    qsLetWindowsSettle(2);
    EXPECT_EQ(editor->GetValue(), saved);
    EXPECT_FALSE(pages[1]->IsModified());
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(project->IsModified()) << "nothing is left to save";
    // Redo goes past the save point again.
    wxCommandEvent redo(wxEVT_MENU, wxID_REDO);
    editor->GetEventHandler()->ProcessEvent(redo);
    EXPECT_TRUE(Marked());

    // Undocked and docked again, the unsaved page keeps its mark.
    Command(pmID_TOGGLE_DOCKING);
    qsLetWindowsSettle(3);
    ASSERT_TRUE(pages[1]->GetView());
    EXPECT_FALSE(pages[1]->GetView()->GetDocked());
    manager()->Dock(pages[1]);
    qsLetWindowsSettle(3);
    ASSERT_TRUE(pages[1]->GetView());
    EXPECT_TRUE(pages[1]->GetView()->GetDocked());
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(project->IsModified());
}

TEST_F(Messages, ExportsSayWhereTheyWrote)
{
    Open();
    ASSERT_TRUE(manager()->ShowDocument(project->GetProjectRootNode(), true, nullptr));
    const wxString site = dir.File(U8("Auflistung für Leser"));
    prompter->AnswerFile(site);
    Command(heID_EXPORT_HTML_SITE);
    EXPECT_TRUE(wxFileExists(site + wxT("/index.htm")));
    EXPECT_EQ(StatusLine(), wxT("Wrote the project listing to ") + site + wxT("/index.htm."));

    Show(pages[0]);
    const wxString pageTemplate = dir.File(wxT("seite.htd"));
    prompter->AnswerFile(pageTemplate);
    Command(heID_EXPORT_PAGE_TEMPLATE);
    EXPECT_TRUE(wxFileExists(pageTemplate));
    EXPECT_EQ(StatusLine(), wxT("Saved the page template ") + pageTemplate + wxT("."));
}
