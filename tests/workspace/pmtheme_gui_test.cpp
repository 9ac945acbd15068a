// The colour theme in the framework's windows: without a theme (as in the
// application) the title header, the workspace notebook and the frame
// manager keep the system colours and the toolkit's art; with an enabled
// theme they take its panel colour, tab art and dock art.

#include "windowfixture.h"

#include "ui/uitheme.h"
#include "ui/uiutils.h"
#include "workspace/pmworkspace.h"

#include <wx/aui/framemanager.h>

class ThemedPanes : public WindowFixture
{
protected:
    // The framework's own main frame layout (workspace pane and client area
    // pane), made the top window.
    void MakeAuiFrame()
    {
        auiFrame = manager->CreateMainFrame(wxID_ANY, wxT("Quillstack"), wxNullIcon,
                                            wxDEFAULT_FRAME_STYLE);
        auiFrame->SetSize(40, 40, 900, 560);
        ASSERT_TRUE(manager->CreateMainFrameElements(auiFrame, 1 | 2));
        // The workspace brought a tree of its own.
        ASSERT_TRUE(manager->InitializeRoot());
        wxTheApp->SetTopWindow(auiFrame);
        auiFrame->Show();
        qsLetWindowsSettle(3);
        project = NewProject(wxT("themed.qsx"));
        ASSERT_NE(project, nullptr);
        note = AddNote(project->GetProjectRootNode(), wxT("Welcome note"));
        ASSERT_NE(note, nullptr);
        // Made in the fixture's client area; shown here instead.
        manager->UndisplayDocument(note, area, false, false, true);
        ASSERT_TRUE(manager->DisplayDocument(note, true, nullptr));
        ASSERT_EQ(note->GetView()->GetContainerWindow()->FindFrame(), auiFrame);
        qsLetWindowsSettle(3);
    }

    void TearDown() override
    {
        if (auiFrame)
        {
            manager->Close(true);
            manager->ClearAllViews();
            manager->GetAuiManager().UnInit();
            manager->SetTreeCtrl(tree);
            manager->SetListCtrl(nullptr);
            manager->SetWorkspaceWindow(nullptr);
            wxTheApp->SetTopWindow(frame);
            auiFrame->Destroy();
        }
        manager->SetUITheme(nullptr);
        WindowFixture::TearDown();
    }

    pmHeaderWindow* Header() const
    {
        qsNoteView* view = note ? pmCheckedCast<qsNoteView>(note->GetView()) : nullptr;
        return view ? view->GetHeader() : nullptr;
    }

    pmFrame* auiFrame = nullptr;
    pmProject* project = nullptr;
    pmTextNoteDocument* note = nullptr;
    wxUITheme theme;
};

TEST_F(ThemedPanes, WithoutAThemeTheSystemColoursAndTheToolkitsArtStay)
{
    MakeAuiFrame();
    ASSERT_NE(Header(), nullptr);
    EXPECT_EQ(Header()->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_FALSE(manager->SetDockArt());
    EXPECT_EQ(dynamic_cast<wxUIThemeAuiDockArt*>(manager->GetAuiManager().GetArtProvider()),
              nullptr);
    pmWorkspace* workspace = manager->GetWorkspaceWindow();
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(dynamic_cast<wxUIThemeAuiTabArt*>(workspace->GetArtProvider()), nullptr);

    // A theme that is switched off counts as none.
    theme.SetColour(wxSYS_COLOUR_BTNFACE, *wxRED);
    theme.Enable(false);
    manager->SetUITheme(&theme);
    EXPECT_FALSE(manager->SetDockArt());
}

TEST_F(ThemedPanes, AnEnabledThemePaintsTheHeaderTabsAndPanes)
{
    const wxColour panel(214, 226, 240);
    const wxColour base(96, 136, 184);
    theme.SetColour(wxSYS_COLOUR_BTNFACE, panel);
    theme.SetColour(wxSYS_COLOUR_EX_AUI_BASE, base);
    manager->SetUITheme(&theme);
    MakeAuiFrame();
    EXPECT_TRUE(manager->SetDockArt());
    manager->GetAuiManager().Update();
    EXPECT_NE(dynamic_cast<wxUIThemeAuiDockArt*>(manager->GetAuiManager().GetArtProvider()),
              nullptr);
    pmWorkspace* workspace = manager->GetWorkspaceWindow();
    ASSERT_NE(workspace, nullptr);
    wxUIThemeAuiTabArt* tabArt = dynamic_cast<wxUIThemeAuiTabArt*>(workspace->GetArtProvider());
    ASSERT_NE(tabArt, nullptr);
    if (!UIUtilities::UsingDarkTheme())
    {
        EXPECT_EQ(tabArt->GetBaseColour(), base);
    }
    ASSERT_NE(Header(), nullptr);
    EXPECT_EQ(Header()->GetBackgroundColour(), panel);
    qsSaveScreenshot(auiFrame, wxT("themed_panes"));
}
