// The splitter, the workspace notebook, the welcome window and the frames
// the framework builds itself: its own AUI main frame layout and the frame
// of an undocked document.

#include "framework/pmcommandids.h"
#include "utils/checkedcast.h"
#include "framework/pmmodule.h"
#include "framework/pmprojman.h"
#include "support/screenshot.h"
#include "support/testenv.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"
#include "workspace/pmnavbar.h"
#include "workspace/pmreportctrl.h"
#include "workspace/pmsplitwin.h"
#include "workspace/pmtreectrl.h"
#include "workspace/pmwelcome.h"
#include "workspace/pmworkspace.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/cshelp.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

#include <memory>

namespace
{
// A test here gets its own manager, prompter and help provider, and hands the top-level windows it
// makes to Keep. TearDown takes these apart in an order that matters: the windows go while the
// manager still exists, and the prompter outlives the manager, so a question asked on the way down
// still finds the default answer No.
class FrameworkWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application installs one at start-up; help texts need it.
        previousHelp = wxHelpProvider::Set(new wxSimpleHelpProvider);
        prompter.reset(new qsScriptedPrompter);
        prompter->SetDefaultAnswer(wxNO);
        manager.reset(new pmProjectManager);
        manager->SetAppTitle(wxT("Quillstack"));
    }
    void TearDown() override
    {
        // The AUI manager must let go of its frame before that frame is destroyed, and the
        // manager's window pointers are cleared before the windows they point to go.
        manager->GetAuiManager().UnInit();
        manager->SetTreeCtrl(nullptr);
        manager->SetListCtrl(nullptr);
        manager->SetWorkspaceWindow(nullptr);
        for (wxWindow* window : windows)
            window->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        // Destroying a top-level window only queues it for deletion. Events have to run for the
        // windows to be really gone before the manager is reset.
        qsLetWindowsSettle(3);
        manager.reset();
        pmModule::CleanUpModules();
        prompter.reset();
        // Set returns the provider it replaces, which at this point is the one made in SetUp. So
        // the earlier provider goes back in place and the test's own is deleted.
        delete wxHelpProvider::Set(previousHelp);
    }
    template <class T>
    T* Keep(T* window)
    {
        // Only top-level windows belong in this list. A child window is deleted with its parent,
        // and destroying it a second time in TearDown would go through a dangling pointer.
        windows.push_back(window);
        return window;
    }

    std::unique_ptr<qsScriptedPrompter> prompter;
    std::unique_ptr<pmProjectManager> manager;
    std::vector<wxWindow*> windows;
    wxHelpProvider* previousHelp = nullptr;
};

// Adds one menu and one tool, as the application's module does.
class MenuModule : public pmModule
{
public:
    bool OnInit() override { return true; }
    bool OnInitUI() override { return true; }
    void OnExit() override {}
    bool AddPermanentMenuItems(wxMenuBar* bar, bool undocked) override
    {
        wxMenu* menu = new wxMenu;
        // The label tells which kind of frame was being built, so a test can check the undocked
        // argument by reading the menu.
        menu->Append(wxID_OPEN, undocked ? wxT("Open (undocked)") : wxT("Open"));
        bar->Append(menu, wxT("&File"));
        return true;
    }
    bool AddPermanentToolBarItems(wxToolBar* bar, bool) override
    {
        bar->AddTool(wxID_OPEN, wxT("Open"), wxBitmap(16, 16));
        return true;
    }
};
} // namespace

TEST_F(FrameworkWindows, UnsplittingLeavesTheRemovedPaneShown)
{
    wxFrame* frame = Keep(new wxFrame(nullptr, wxID_ANY, wxT("split")));
    pmSplitterWindow* splitter =
        new pmSplitterWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(1200, 600));
    wxPanel* left = new wxPanel(splitter);
    wxPanel* right = new wxPanel(splitter);
    splitter->SplitVertically(left, right, 200);
    frame->Show();
    EXPECT_EQ(splitter->GetName(), wxT("splitter"));
    // Unsplit takes the pane out of the split but does not delete it; it remains a child of the
    // splitter, so right can still be asked about afterwards.
    ASSERT_TRUE(splitter->Unsplit(right));
    EXPECT_FALSE(splitter->IsSplit());
    EXPECT_TRUE(right->IsShown());
    // A plain splitter hides it.
    wxSplitterWindow* plain = new wxSplitterWindow(frame);
    wxPanel* a = new wxPanel(plain);
    wxPanel* b = new wxPanel(plain);
    plain->SplitVertically(a, b);
    plain->Unsplit(b);
    EXPECT_FALSE(b->IsShown());
}

TEST_F(FrameworkWindows, TheWorkspaceMakesTheTreeAndSearchPagesItIsAskedFor)
{
    wxFrame* frame = Keep(new wxFrame(nullptr, wxID_ANY, wxT("workspace"), wxPoint(20, 20),
                                      wxSize(300, 400)));
    // With no page bits set the notebook stays empty and gives the manager no tree. The 3 used
    // further down sets two bits and gives two pages, the tree first and the search second.
    pmWorkspace* empty = new pmWorkspace(frame, manager.get(), wxID_ANY, 0, nullptr);
    EXPECT_EQ(empty->GetPageCount(), 0u);
    EXPECT_EQ(manager->GetTreeCtrl(), nullptr);
    empty->Destroy();

    pmWorkspace* workspace = new pmWorkspace(frame, manager.get(), wxID_ANY, 3, nullptr);
    ASSERT_EQ(workspace->GetPageCount(), 2u);
    EXPECT_EQ(workspace->GetSelection(), 0);
    ASSERT_NE(manager->GetTreeCtrl(), nullptr);
    EXPECT_EQ(manager->GetTreeCtrl()->GetId(), pmID_TREE_CTRL);
    EXPECT_TRUE(wxIsDescendant(workspace->GetPage(0), manager->GetTreeCtrl()));
    ASSERT_NE(manager->GetListCtrl(), nullptr);
    EXPECT_EQ(manager->GetListCtrl()->GetId(), pmID_SEARCH_LIST);
    EXPECT_TRUE(wxIsDescendant(workspace->GetPage(1), manager->GetListCtrl()));
    wxWindow* field = workspace->FindWindow(pmID_SEARCH_FIELD);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetHelpText(),
              wxT("Type your search text and then press Enter for a One-Off Search."));
    // Page titles are kept but the workspace answers none.
    EXPECT_EQ(workspace->GetPageText(0), wxString());
    // The qualified call goes past the workspace's own GetPageText to the one of the notebook
    // class, which still returns the stored title.
    EXPECT_EQ(workspace->wxAuiNotebook::GetPageText(0), wxT("Projects"));
    EXPECT_EQ(workspace->wxAuiNotebook::GetPageText(1), wxT("Search"));
    frame->Show();
    qsSaveScreenshot(frame, wxT("workspace_notebook"));
}

TEST_F(FrameworkWindows, TheWelcomeWindowPaintsOnlyItsBackground)
{
    wxFrame* frame = Keep(new wxFrame(nullptr, wxID_ANY, wxT("welcome"), wxPoint(20, 20),
                                      wxSize(200, 150)));
    pmWelcomeWindow* welcome = new pmWelcomeWindow(frame, wxID_ANY);
    EXPECT_FALSE(welcome->GetBitmap().IsOk());
    EXPECT_EQ(welcome->GetHelpText(), wxT("Welcome to Quillstack!"));
    frame->Show();
    const wxString path = qsSaveScreenshot(welcome, wxT("workspace_welcome"));
    ASSERT_FALSE(path.empty());
    wxImage image(path);
    ASSERT_TRUE(image.IsOk());
    // One sample lies beside the corner and one at the centre, where a bitmap or a text would show
    // over the background.
    for (const wxPoint& p : {wxPoint(1, 1), wxPoint(image.GetWidth() / 2, image.GetHeight() / 2)})
        EXPECT_EQ(wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y)),
                  wxColour(140, 172, 179));
}

TEST_F(FrameworkWindows, TheFrameworksOwnMainFrameLayout)
{
    // The module has to be known before CreateMainFrameElements runs, because the menu bar and the
    // toolbar take their content from it. The checks below find its File menu, with the ampersand
    // of "&File" dropped by GetMenuLabelText, and its single tool.
    pmModule::RegisterModule(new MenuModule);
    manager->SetMultiDocumentMode(false);
    pmFrame* frame = manager->CreateMainFrame(wxID_ANY, wxT("Quillstack"), wxNullIcon,
                                              wxDEFAULT_FRAME_STYLE);
    ASSERT_NE(frame, nullptr);
    Keep(frame);
    frame->SetSize(800, 500);
    ASSERT_TRUE(manager->CreateMainFrameElements(frame, 1 | 2 | 64 | 128));
    EXPECT_TRUE(frame->GetFrameEventHandler().IsMainFrame());
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabelText(0), wxT("File"));
    ASSERT_NE(frame->GetToolBar(), nullptr);
    EXPECT_EQ(frame->GetToolBar()->GetToolsCount(), 1u);
    EXPECT_NE(manager->GetWorkspaceWindow(), nullptr);
    EXPECT_NE(manager->GetTreeCtrl(), nullptr);
    ASSERT_NE(manager->GetOutputWindow(), nullptr);
    EXPECT_EQ(manager->GetOutputWindow()->GetId(), pmID_BLANK_CLIENT);
    ASSERT_NE(frame->GetClientAreaNotebook(), nullptr);
    pmMultiDocumentContainerWindow* area = frame->GetMultiDocumentContainerWindow();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetParent(), frame->GetClientAreaNotebook());
    EXPECT_EQ(frame->GetClientAreaNotebook()->GetPageText(0), wxT("Documents"));
    EXPECT_TRUE(manager->GetAuiManager().GetPane(wxT("Workspace")).IsOk());
    EXPECT_TRUE(manager->GetAuiManager().GetPane(wxT("Output")).IsOk());
    EXPECT_TRUE(manager->GetAuiManager().GetPane(wxT("Client Area")).IsOk());

    // Commands reach the framework's table through the AUI manager's handler.
    wxCommandEvent toggle(wxEVT_MENU, pmID_TOGGLE_MULTIPLE_DOCUMENTS);
    EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(toggle));
    EXPECT_TRUE(manager->GetMultiDocumentMode());
    EXPECT_TRUE(area->GetNavigationBar()->IsShown());
    // The bar's top equals the height of the container area, so the bar sits directly below an
    // area that starts at 0, without a gap or an overlap.
    EXPECT_EQ(area->GetNavigationBar()->GetPosition().y, area->GetContainerArea().height);
    frame->Show();
    qsSaveScreenshot(frame, wxT("workspace_aui_main_frame"));
}

TEST_F(FrameworkWindows, AnUndockedFrameHasItsOwnClientAreaMenusAndTools)
{
    pmModule::RegisterModule(new MenuModule);
    wxTheApp->SetTopWindow(Keep(new pmFrame(nullptr, wxID_ANY, wxT("main"))));
    wxRect place(100, 80, 320, 240);
    pmFrame* frame = manager->CreateUndockedFrame(&place);
    ASSERT_NE(frame, nullptr);
    Keep(frame);
    // The frame comes back hidden, which leaves the caller time to fill it before showing it.
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), wxT("Undocked Frame"));
    EXPECT_EQ(frame->GetSize(), place.GetSize());
    EXPECT_TRUE(frame->GetJustUndocked());
    EXPECT_FALSE(frame->IsMainFrame());
    ASSERT_NE(frame->GetMultiDocumentContainerWindow(), nullptr);
    EXPECT_FALSE(frame->GetMultiDocumentContainerWindow()->GetMultipleDocumentMode());
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->GetMenu(0)->FindItem(wxID_OPEN)->GetItemLabelText(),
              wxT("Open (undocked)"));
    EXPECT_NE(frame->GetToolBar(), nullptr);
}

TEST_F(FrameworkWindows, LayoutWindowsFillsTheClientAreaWithTheManagersSplitter)
{
    pmFrame* frame = Keep(new pmFrame(nullptr, wxID_ANY, wxT("main"), wxPoint(10, 10),
                                      wxSize(500, 300)));
    pmSplitterWindow* splitter = new pmSplitterWindow(frame, wxID_ANY);
    // A frame with a single child stretches that child over its client area by itself. The second
    // child turns this off, so that a splitter of the right size can only be the work of
    // LayoutWindows.
    new wxPanel(frame);
    frame->LayoutWindows();
    EXPECT_NE(splitter->GetSize(), frame->GetClientSize());
    manager->SetSplitterWindow(splitter);
    frame->LayoutWindows();
    EXPECT_EQ(splitter->GetSize(), frame->GetClientSize());
    // TearDown does not clear the splitter pointer, and the splitter goes with its frame, so the
    // test takes it back here.
    manager->SetSplitterWindow(nullptr);
}
