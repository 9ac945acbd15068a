// The Find dialog driven with real key presses: Enter finds the next match,
// the page shows it selected, and no key ever types into the page.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "help/texteditor.h"
#include "pages/findreplace.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "utils/checkedcast.h"

#include <wx/notebook.h>
#include <wx/uiaction.h>

namespace
{
class FindKeys : public AppWindowFixture
{
protected:
    bool InDialog(wxWindow* dialog)
    {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && wxGetTopLevelParent(focus) == dialog;
    }
};
} // namespace

TEST_F(FindKeys, EnterFindsAgainAndNeverTypesIntoThePage)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmDocument* page = FindTitled(project->GetHelpRootNode(), wxT("Chapters and Scenes"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
    qsLetWindowsSettle(3);
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
    ASSERT_TRUE(view && view->GetTextCtrl());
    heTextEditorCtrl* editor = view->GetTextCtrl();
    const wxString original = editor->GetText();
    editor->GotoPos(0);
    page->SetModified(false);

    heFindReplaceDialog::sm_findData.SetFindString(wxEmptyString);
    frame->Raise();
    Command(heID_FIND); // Edit > Find, as Ctrl+F sends it
    qsLetWindowsSettle(10);
    wxDialog* dialog = frame->GetFindReplaceDialog();
    ASSERT_TRUE(dialog);
    // Without a window manager a new window is not given the keyboard by
    // itself: the writer's click on it is what raising does here.
    dialog->Raise();
    qsLetWindowsSettle(10);
    if (!InDialog(dialog))
        GTEST_SKIP() << "the display gives the new dialog no keyboard focus";

    wxUIActionSimulator keys;
    keys.Text("scene");
    keys.Char(WXK_RETURN);
    qsLetWindowsSettle(10);
    EXPECT_EQ(editor->GetSelectedText(), wxT("scene"));
    const int first = editor->GetSelectionStart();
    EXPECT_TRUE(InDialog(dialog)) << "the focus stays with the dialog";

    // Enter again is Find Next, not a line break over the match.
    keys.Char(WXK_RETURN);
    qsLetWindowsSettle(10);
    EXPECT_EQ(editor->GetSelectedText().Lower(), wxT("scene"));
    const int second = editor->GetSelectionStart();
    EXPECT_GT(second, first);
    EXPECT_TRUE(InDialog(dialog));
    EXPECT_EQ(editor->GetText(), original);
    EXPECT_FALSE(page->IsModified());

    // With the Preview tab in front the match is shown on the Edit tab, and
    // the keys still go to the dialog.
    frame->GetContentNotebook()->SetSelection(1);
    dialog->Raise();
    qsLetWindowsSettle(10);
    ASSERT_TRUE(InDialog(dialog));
    keys.Char(WXK_RETURN);
    qsLetWindowsSettle(10);
    EXPECT_EQ(frame->GetContentNotebook()->GetSelection(), 0);
    EXPECT_GT(editor->GetSelectionStart(), second);
    EXPECT_TRUE(InDialog(dialog));
    EXPECT_EQ(editor->GetText(), original);
    // The frame's picture shows the match; the dialog, a window of its own
    // that the frame's picture would show blank, is moved off it and
    // pictured by itself.
    dialog->Move(frame->GetScreenRect().GetBottomLeft() + wxPoint(0, 8));
    qsLetWindowsSettle(5);
    qsSaveScreenshot(frame, wxT("find_keeps_the_focus"), false);
    qsSaveScreenshot(dialog, wxT("find_dialog"), false);

    // Closing the dialog hands the focus to the page, at the match.
    const int match = editor->GetSelectionStart();
    keys.Char(WXK_ESCAPE);
    qsLetWindowsSettle(10);
    EXPECT_EQ(frame->GetFindReplaceDialog(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    EXPECT_EQ(editor->GetSelectionStart(), match);
    EXPECT_EQ(editor->GetText(), original);
}
