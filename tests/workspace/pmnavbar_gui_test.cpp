// Multiple-document mode as the writer meets it: one tab per document along
// the bottom of the client area, the tab's context menu that closes its
// document, the tree following the tabs, and dragging a document out of the
// main window through the bar and back.

#include "windowfixture.h"

#include "framework/pmcommandids.h"
#include "workspace/pmnavbar.h"

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

class NavigationBar : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        project = NewProject(wxT("guide.qsx"));
        ASSERT_NE(project, nullptr);
        first = AddNote(project->GetProjectRootNode(), wxT("First"));
        second = AddNote(project->GetProjectRootNode(), wxT("Second"));
        third = AddNote(project->GetProjectRootNode(), wxT("Third"));
        ASSERT_TRUE(first && second && third);
        // A new note is shown as it is made; the tests start with none.
        manager->UndisplayDocument(third, area, false, true, true);
        ASSERT_EQ(ShownDocument(), nullptr);
        bar = area->GetNavigationBar();
        tabs = bar->GetTabCtrl();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    bool Display(pmDocument* doc) { return manager->DisplayDocument(doc, area, true, nullptr); }

    std::vector<wxString> TabTexts() const
    {
        std::vector<wxString> texts;
        for (int i = 0; i < tabs->GetItemCount(); ++i)
            texts.push_back(tabs->GetItemText(i));
        return texts;
    }

    // A mouse event at a point of a tab, in the tab control's coordinates.
    wxMouseEvent MouseOnTab(wxEventType type, int index)
    {
        wxRect rect;
        tabs->GetItemRect(index, rect);
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(rect.x + rect.width / 2 - 2, rect.y + rect.height / 2));
        event.SetEventObject(tabs);
        return event;
    }

    void Mouse(wxWindow* window, wxEventType type, const wxPoint& at)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    pmProject* project = nullptr;
    pmTextNoteDocument* first = nullptr;
    pmTextNoteDocument* second = nullptr;
    pmTextNoteDocument* third = nullptr;
    pmDocumentNavigationBar* bar = nullptr;
    pmDocumentTabCtrl* tabs = nullptr;
};

TEST_F(NavigationBar, TheBarHoldsItsTabControlAndTakesItsHeight)
{
    EXPECT_EQ(tabs->GetId(), pmID_DOCUMENT_TAB_CTRL);
    EXPECT_EQ(tabs->GetName(), wxT("tabCtrl"));
    EXPECT_EQ(bar->GetName(), wxT("panel"));
    EXPECT_EQ(pmTabDirectionFromStyle(tabs->GetWindowStyle()), pmTAB_BOTTOM);
    EXPECT_EQ(bar->GetMultiDocumentContainerWindow(), area);
    EXPECT_EQ(bar->GetSize().y, tabs->GetSize().y);
    Command(pmID_TOGGLE_MULTIPLE_DOCUMENTS);
    qsLetWindowsSettle(3);
    // The tab control overhangs the bar by two pixels at each end.
    EXPECT_EQ(tabs->GetRect(), wxRect(-2, 0, bar->GetClientSize().x + 4, tabs->GetSize().y));
}

TEST_F(NavigationBar, ToggleShowsEveryDocumentAsATabAndClosingOneThroughTheMenuShowsTheOther)
{
    ASSERT_TRUE(Display(first));
    Command(pmID_TOGGLE_MULTIPLE_DOCUMENTS);
    ASSERT_TRUE(manager->GetMultiDocumentMode());
    ASSERT_TRUE(bar->IsShown());
    EXPECT_EQ(TabTexts(), std::vector<wxString>({wxT("First")}));
    ASSERT_TRUE(Display(second));
    EXPECT_EQ(TabTexts(), std::vector<wxString>({wxT("First"), wxT("Second")}));
    EXPECT_EQ(tabs->GetSelection(), 1);
    EXPECT_TRUE(tabs->IsShown());

    // A right click on the tab that is not selected selects it, and the
    // menu's only item closes that document.
    wxMouseEvent right = MouseOnTab(wxEVT_RIGHT_DOWN, 0);
    wxTimer chooser;
    chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The menu is up: pick its first item with the keyboard.
        wxUIActionSimulator sim;
        sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
    });
    chooser.StartOnce(400);
    tabs->GetEventHandler()->ProcessEvent(right);
    qsLetWindowsSettle(10);
    ASSERT_NE(tabs->GetPopupMenu(), nullptr);
    wxMenuItem* item = tabs->GetPopupMenu()->FindItem(pmID_CLOSE_DOCUMENT);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), wxT("&Close Document"));
    EXPECT_EQ(tabs->GetPopupMenu()->GetMenuItemCount(), 1u);
    if (first->GetView())
    {
        // The display gave the menu no keyboard: the command it sends.
        EXPECT_EQ(ShownDocument(), first);
        EXPECT_EQ(manager->SelectedForCommand(), first);
        Command(pmID_CLOSE_DOCUMENT);
    }

    EXPECT_EQ(first->GetView(), nullptr);
    EXPECT_EQ(TabTexts(), std::vector<wxString>({wxT("Second")}));
    EXPECT_EQ(ShownDocument(), second);
    EXPECT_EQ(tabs->GetSelection(), 0);
    EXPECT_EQ(manager->SelectedForCommand(), second);

    // Closing the last tab hides the tab control.
    Command(pmID_CLOSE_DOCUMENT);
    EXPECT_EQ(tabs->GetItemCount(), 0);
    EXPECT_FALSE(tabs->IsShown());
    EXPECT_EQ(area->GetCurrentContainer(), nullptr);
}

TEST_F(NavigationBar, SelectingATabShowsItsDocumentAndTheTreeFollowsWithoutASecondDisplay)
{
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(first));
    ASSERT_TRUE(Display(second));
    ASSERT_TRUE(Display(third));
    qsNoteView* firstView = pmCheckedCast<qsNoteView>(first->GetView());
    const int activations = firstView->activations;
    const int made = firstView->windowsMade;

    wxMouseEvent click = MouseOnTab(wxEVT_LEFT_DOWN, 0);
    tabs->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(ShownDocument(), first);
    EXPECT_EQ(manager->SelectedForCommand(), first);
    EXPECT_EQ(firstView->activations, activations);
    EXPECT_EQ(firstView->windowsMade, made);
    EXPECT_EQ(tabs->GetSelection(), 0);

    // Showing a document through the tree moves the tab selection.
    ASSERT_TRUE(Display(third));
    EXPECT_EQ(tabs->GetSelection(), 2);

    // A renamed document renames its tab.
    second->SetName(wxT("Renamed"), true);
    second->GetView()->RefreshTitle();
    EXPECT_EQ(TabTexts(), std::vector<wxString>({wxT("First"), wxT("Renamed"), wxT("Third")}));
    bar->OnChangeDocumentTitle(7);
    bar->OnShowDocument(-3);
    EXPECT_EQ(tabs->GetSelection(), 2);
    qsSaveScreenshot(frame, wxT("mdi_three_tabs"));
}

TEST_F(NavigationBar, SwitchingModesBackAndForthKeepsTheShownDocument)
{
    ASSERT_TRUE(Display(second));
    for (int round = 0; round < 3; ++round)
    {
        Command(pmID_TOGGLE_MULTIPLE_DOCUMENTS);
        ASSERT_TRUE(area->GetMultipleDocumentMode());
        EXPECT_EQ(ShownDocument(), second);
        EXPECT_EQ(TabTexts(), std::vector<wxString>({wxT("Second")}));
        ASSERT_TRUE(Display(third));
        EXPECT_EQ(tabs->GetItemCount(), 2);
        ASSERT_TRUE(Display(second));

        // The containers closed on the way back are gone for good: nothing
        // may reach them after the next idle time (checked under ASan).
        Command(pmID_TOGGLE_MULTIPLE_DOCUMENTS);
        qsLetWindowsSettle(3);
        ASSERT_FALSE(area->GetMultipleDocumentMode());
        EXPECT_EQ(ShownDocument(), second);
        EXPECT_EQ(area->GetContainerCount(), 0);
        EXPECT_EQ(tabs->GetItemCount(), 0);
        EXPECT_FALSE(bar->IsShown());
        EXPECT_EQ(manager->SelectedForCommand(), second);
    }
    area->SetSize(area->GetSize() + wxSize(1, 1));
    qsLetWindowsSettle(3);
    EXPECT_EQ(ShownDocument(), second);
}

TEST_F(NavigationBar, APressAndReleaseWithoutMovementLeavesTheBarIdle)
{
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(first));
    Mouse(bar, wxEVT_LEFT_DOWN, wxPoint(5, 1));
    EXPECT_EQ(bar->GetDragState(), 1);
    Mouse(bar, wxEVT_LEFT_UP, wxPoint(6, 2));
    EXPECT_EQ(bar->GetDragState(), 0);
    EXPECT_TRUE(first->GetView()->GetDocked());
    Mouse(bar, wxEVT_MOTION, wxPoint(40, 2));
    EXPECT_EQ(bar->GetDragState(), 0);
    EXPECT_FALSE(bar->GetDragOutline().IsShown());
}

TEST_F(NavigationBar, DraggingTheBarUndocksANoteAndTheDockProbeBringsItBack)
{
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(first));
    ASSERT_TRUE(Display(second));
    const wxRect start(area->ClientToScreen(wxPoint(0, 0)), area->GetSize());

    Mouse(bar, wxEVT_LEFT_DOWN, wxPoint(10, 1));
    Mouse(bar, wxEVT_MOTION, wxPoint(11, 1));
    EXPECT_EQ(bar->GetDragState(), 2);
    EXPECT_TRUE(bar->GetDragOutline().IsShown());
    Mouse(bar, wxEVT_MOTION, wxPoint(260, 120));
    EXPECT_EQ(bar->GetDragOutline().GetRect(),
              wxRect(start.GetPosition() + wxPoint(250, 119), start.GetSize()));
    Mouse(bar, wxEVT_LEFT_UP, wxPoint(260, 120));
    EXPECT_FALSE(bar->GetDragOutline().IsShown());

    pmView* view = second->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->GetDocked());
    pmFrame* undocked = view->GetUndockedFrame();
    ASSERT_NE(undocked, nullptr);
    EXPECT_EQ(TabTexts(), std::vector<wxString>({wxT("First")}));
    qsLetWindowsSettle(5);
    qsSaveScreenshot(undocked, wxT("mdi_undocked_note"));

    // Moved so that the probe (half its width in, 5 pixels down) lies over
    // the main client area: docked back at idle time, with its tab again.
    const wxRect main(area->ClientToScreen(wxPoint(0, 0)), area->GetSize());
    undocked->SetJustUndocked(false);
    undocked->Move(main.x + main.width / 2 - undocked->GetSize().x / 2, main.y + 40);
    wxMoveEvent move(undocked->GetPosition(), undocked->GetId());
    move.SetEventObject(undocked);
    undocked->GetEventHandler()->ProcessEvent(move);
    ASSERT_TRUE(undocked->GetDockPending());
    qsLetWindowsSettle(5);
    ASSERT_NE(second->GetView(), nullptr);
    EXPECT_TRUE(second->GetView()->GetDocked());
    EXPECT_EQ(TabTexts(), std::vector<wxString>({wxT("First"), wxT("Second")}));
    EXPECT_EQ(ShownDocument(), second);
}

TEST_F(NavigationBar, UndockRefusesTheRootViewAndSingleDocumentModeWhoeverAsks)
{
    // The root document is shown; the bar's drag asks without checking.
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(manager->GetRootNode()));
    pmView* rootView = manager->GetRootNode()->GetView();
    ASSERT_NE(rootView, nullptr);
    EXPECT_FALSE(manager->Undock(manager->GetRootNode(), nullptr));
    EXPECT_TRUE(rootView->GetDocked());
    Mouse(bar, wxEVT_LEFT_DOWN, wxPoint(10, 1));
    Mouse(bar, wxEVT_MOTION, wxPoint(100, 100));
    Mouse(bar, wxEVT_LEFT_UP, wxPoint(100, 100));
    EXPECT_EQ(manager->GetRootNode()->GetView(), rootView);
    EXPECT_TRUE(rootView->GetDocked());

    manager->SetMultiDocumentMode(false);
    ASSERT_TRUE(Display(first));
    EXPECT_FALSE(manager->Undock(first, nullptr));
    EXPECT_TRUE(first->GetView()->GetDocked());
}
