// Nothing changes a page's text where the writer cannot see it: a command
// that inserts into the page (Ctrl+B, Ctrl+K, the Insert menu, the tag tree,
// the toolbar) brings the Edit tab forward first; with the Preview in front
// the keys go to the preview; a new page comes up on its Edit tab, so that
// what the writer types lands where it is seen.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/heinsertids.h"
#include "help/texteditor.h"
#include "pages/attributecontainer.h"
#include "pages/hehtmlwindow.h"
#include "pages/tagdb.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "support/windowmanager.h"
#include "utils/checkedcast.h"

#include <wx/notebook.h>
#include <wx/uiaction.h>

namespace
{
wxString U8(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

class PreviewKeys : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        wm.reset(new qsWindowManager);
        AppWindowFixture::SetUp();
        project = OpenSample(U8("Hilfe „Vorschau“"));
        ASSERT_TRUE(project);
        page = pmCheckedCast<heTextEditorDocument>(FindTitled(project->GetHelpRootNode(), wxT("Chapters and Scenes")));
        ASSERT_TRUE(page);
    }

    void TearDown() override
    {
        AppWindowFixture::TearDown();
        wm.reset();
    }

    heTextEditorView* View() { return pmCheckedCast<heTextEditorView>(Shown() ? Shown()->GetView() : nullptr); }

    // The page shown with its Preview tab in front, as the writer clicks it,
    // and its text written at the start: "Grüße 你好".
    heTextEditorView* ShowPreview(pmDocument* doc)
    {
        manager()->ShowDocument(doc, true, nullptr);
        qsLetWindowsSettle(3);
        heTextEditorView* view = View();
        if (!view)
            return nullptr;
        view->GetTextCtrl()->SetValue(U8("Grüße 你好"));
        view->GetTextCtrl()->SetSelection(0, 0);
        Command(heID_SHOW_PREVIEW_TAB);
        qsLetWindowsSettle(3);
        return view->GetNotebook()->GetSelection() == 1 ? view : nullptr;
    }

    bool Focus(wxWindow* window)
    {
        frame->Raise();
        window->SetFocus();
        qsLetWindowsSettle(5);
        return wxWindow::FindFocus() == window;
    }

    // The command id of the Insert menu item that inserts the element real.
    int InsertCommand(const wxString& real)
    {
        for (const heInsertCommand& command : heGetInsertCommands(*core->GetTagDb()))
            if (command.tag && command.tag->GetRealName() == real)
                return command.id;
        return 0;
    }

    std::unique_ptr<qsWindowManager> wm;
    heProject* project = nullptr;
    heTextEditorDocument* page = nullptr;
};
} // namespace

TEST_F(PreviewKeys, InsertCommandsBringTheEditTabForwardFirst)
{
    const int bold = InsertCommand(wxT("b"));
    ASSERT_NE(bold, 0);
    wxUIActionSimulator keys;
    const struct
    {
        const char* what;
        std::function<bool(heTextEditorView*)> run;  // false: skipped here
        const char* inserted;
    } rows[] = {
        {"Ctrl+B", [&](heTextEditorView* view) {
             if (!Focus(view->GetHtmlPreviewWindow()))
                 return false;
             keys.Char('b', wxMOD_CONTROL);
             qsLetWindowsSettle(5);
             return true;
         }, "<b></b>"},
        {"Ctrl+K", [&](heTextEditorView* view) {
             if (!Focus(view->GetHtmlPreviewWindow()))
                 return false;
             keys.Char('k', wxMOD_CONTROL);
             qsLetWindowsSettle(5);
             return true;
         }, "<a href=\""},
        {"Insert menu", [&](heTextEditorView*) { Command(bold); return true; }, "<b></b>"},
        {"Insert > URL", [&](heTextEditorView*) {
             wxTEST_DIALOG(Command(heID_INSERT_URL), qsPickPage(wxT("Progress Goals")));
             return true;
         }, "tracking-goals.htm"},
        {"tag tree", [&](heTextEditorView*) {
             heAttributeEditorContainer* panel = frame->GetAttributeContainerWindow();
             heTagDef* tag = heFindTagForCommand(*core->GetTagDb(), bold);
             return panel && tag && panel->InsertTag(tag, true, frame);
         }, "<b></b>"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        heTextEditorView* view = ShowPreview(page);
        ASSERT_TRUE(view);
        if (!row.run(view))
            continue;
        EXPECT_EQ(view->GetNotebook()->GetSelection(), 0) << "the Edit tab is in front";
        const wxString text = view->GetTextCtrl()->GetValue();
        EXPECT_NE(text.Lower().Find(wxString::FromUTF8(row.inserted)), wxNOT_FOUND) << text.utf8_str();
        EXPECT_TRUE(text.EndsWith(U8("Grüße 你好"))) << text.utf8_str();
        if (wxString(row.what) == wxT("Ctrl+B"))
            qsSaveScreenshot(frame, wxT("previewkeys_ctrl_b"));
    }
}

TEST_F(PreviewKeys, TypingWithThePreviewInFrontNeverReachesTheHiddenSource)
{
    heTextEditorView* view = ShowPreview(page);
    ASSERT_TRUE(view);
    // Coming back to the window gives the keys to the tab in front.
    view->SetFocus();
    qsLetWindowsSettle(3);
    EXPECT_NE(wxWindow::FindFocus(), view->GetTextCtrl());
    if (!Focus(view->GetHtmlPreviewWindow()))
        GTEST_SKIP() << "the display gives no keyboard focus";
    wxUIActionSimulator keys;
    keys.Text("abc");
    keys.Char(WXK_DELETE);
    qsLetWindowsSettle(5);
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), U8("Grüße 你好"));
    EXPECT_EQ(view->GetNotebook()->GetSelection(), 1);

    // Keys that still reach the editor behind the preview (GTK delivers
    // them where the focus was left) bring it forward before they change
    // anything.
    heTextEditorCtrl* editor = view->GetTextCtrl();
    for (wxChar c : wxString(wxT("xy")))
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = wxToupper(c);
        down.m_uniChar = c;
        down.SetEventObject(editor);
        if (editor->GetEventHandler()->ProcessEvent(down))
            continue;
        wxKeyEvent typed(wxEVT_CHAR);
        typed.m_keyCode = c;
        typed.m_uniChar = c;
        typed.SetEventObject(editor);
        editor->GetEventHandler()->ProcessEvent(typed);
        EXPECT_EQ(view->GetNotebook()->GetSelection(), 0);
    }
    qsLetWindowsSettle(3);
    EXPECT_EQ(view->GetNotebook()->GetSelection(), 0);
    EXPECT_EQ(editor->GetValue(), U8("xyGrüße 你好"));
}

TEST_F(PreviewKeys, ANewPageComesUpOnItsEditTabAndTakesTheTyping)
{
    ASSERT_TRUE(ShowPreview(page));
    Command(heID_NEW_HTML_PAGE);
    qsLetWindowsSettle(5);
    heTextEditorDocument* made = pmCheckedCast<heTextEditorDocument>(Shown());
    ASSERT_TRUE(made);
    ASSERT_NE(made, page);
    heTextEditorView* view = View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetNotebook()->GetSelection(), 0);
    frame->Raise();
    qsLetWindowsSettle(5);
    if (wxWindow::FindFocus() != view->GetTextCtrl())
        GTEST_SKIP() << "the display gives no keyboard focus";
    const wxString before = view->GetTextCtrl()->GetValue();
    wxUIActionSimulator keys;
    keys.Text("Neu");
    qsLetWindowsSettle(5);
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("Neu") + before);
    EXPECT_TRUE(made->IsModified());
    qsSaveScreenshot(frame, wxT("previewkeys_new_page"));
}
