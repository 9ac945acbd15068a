// A new document takes the keys: made from the tree with Ctrl+P or from the
// Edit > New menu, what the writer types next goes into the new page or
// note, not into the tree that was clicked to make it.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "help/texteditor.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "support/windowmanager.h"
#include "workspace/pmcontain.h"
#include "workspace/pmheader.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmtreectrl.h"

#include <wx/uiaction.h>

#include <functional>
#include <memory>

namespace
{
class NewDocumentKeys : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        wm.reset(new qsWindowManager);
        AppWindowFixture::SetUp();
        project = OpenSample();
        ASSERT_TRUE(project);
        tree = manager()->GetTreeCtrl();
        ASSERT_TRUE(tree);
    }

    void TearDown() override
    {
        AppWindowFixture::TearDown();
        wm.reset();
    }

    // The help folder selected in the tree, the tree with the keys.
    bool SelectHelpFolder()
    {
        pmDocument* folder = project->GetHelpRootNode();
        manager()->ExpandDocument(tree, manager()->GetRootNode(), -1);
        tree->SelectItem(folder->GetTreeItem());
        // The folder's own view shows first; then the writer clicks the tree.
        qsLetWindowsSettle(10);
        frame->Raise();
        tree->SetFocus();
        qsLetWindowsSettle(10);
        return manager()->SelectedForCommand() == folder && wxWindow::FindFocus() == tree;
    }

    // The document the last command made: the one now selected.
    pmDocument* Made() { return manager()->SelectedForCommand(); }

    std::unique_ptr<qsWindowManager> wm;
    heProject* project = nullptr;
    pmTreeCtrl* tree = nullptr;
};
} // namespace

TEST_F(NewDocumentKeys, WhatIsTypedAfterMakingAPageOrNoteGoesIntoIt)
{
    wxUIActionSimulator sim;
    struct Case
    {
        const char* how;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"Ctrl+P in the tree", [&] { sim.Char('p', wxMOD_CONTROL); }},
        {"Edit > New > HTML Page", [&] { Command(heID_NEW_HTML_PAGE); }},
        {"Edit > New > Text Resource", [&] { Command(heID_NEW_TEXT_NOTE); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        pmDocument* folder = project->GetHelpRootNode();
        const size_t before = folder->GetChildren().GetCount();
        if (!SelectHelpFolder())
            GTEST_SKIP() << "the display gives no keyboard focus";
        c.make();
        qsLetWindowsSettle(10);
        ASSERT_EQ(folder->GetChildren().GetCount(), before + 1);
        pmDocument* made = Made();
        ASSERT_TRUE(made && made->GetParent() == folder);

        sim.Text("First words typed");
        qsLetWindowsSettle(10);
        // The tree kept its selection: nothing jumped to another document.
        EXPECT_EQ(Made(), made);
        if (heTextEditorView* view = pmCheckedCast<heTextEditorView>(made->GetView()))
        {
            EXPECT_EQ(wxWindow::FindFocus(), view->GetTextCtrl());
            EXPECT_TRUE(view->GetTextCtrl()->GetText().StartsWith(wxT("First words typed")))
                << view->GetTextCtrl()->GetText();
            EXPECT_TRUE(made->IsModified());
        }
        else
        {
            pmTextNoteView* note = pmCheckedCast<pmTextNoteView>(made->GetView());
            ASSERT_TRUE(note);
            EXPECT_EQ(wxWindow::FindFocus(), note->GetTextCtrl());
            EXPECT_EQ(note->GetTextCtrl()->GetValue(), wxT("First words typed"));
        }
    }
    qsSaveScreenshot(frame, wxT("new_page_takes_the_keys"));
}

TEST_F(NewDocumentKeys, WhileTheTitleIsEditedItsFieldHasTheKeys)
{
    if (!SelectHelpFolder())
        GTEST_SKIP() << "the display gives no keyboard focus";
    wxUIActionSimulator sim;
    sim.Char('p', wxMOD_CONTROL);
    qsLetWindowsSettle(10);
    pmDocument* made = Made();
    ASSERT_TRUE(made && made->GetView());
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(made->GetView());
    ASSERT_TRUE(view);
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(view->GetWindow());
    ASSERT_TRUE(panel && panel->GetHeaderWindow());
    pmHeaderWindow* header = panel->GetHeaderWindow();
    const wxString page = view->GetTextCtrl()->GetText();

    // Edit > Edit Title by its key, pressed in the new page's editor.
    ASSERT_EQ(wxWindow::FindFocus(), view->GetTextCtrl());
    sim.Char('t', wxMOD_CONTROL);
    qsLetWindowsSettle(10);
    ASSERT_TRUE(header->IsEditing());
    EXPECT_EQ(wxWindow::FindFocus(), header->GetEditCtrl());
    // Giving the view the keys again while the title is edited leaves them
    // in the title field and the edit going.
    pmGiveViewTheKeys(view);
    qsLetWindowsSettle(5);
    ASSERT_TRUE(header->IsEditing());
    EXPECT_EQ(wxWindow::FindFocus(), header->GetEditCtrl());

    sim.Text("Kapitel eins");
    sim.Char(WXK_RETURN);
    qsLetWindowsSettle(10);
    EXPECT_FALSE(header->IsEditing());
    EXPECT_EQ(made->GetName(), wxT("Kapitel eins"));
    EXPECT_EQ(view->GetTextCtrl()->GetText(), page) << "the title went into the page";
    // The title given, the writer goes on typing in the page.
    EXPECT_EQ(wxWindow::FindFocus(), view->GetTextCtrl());
}
