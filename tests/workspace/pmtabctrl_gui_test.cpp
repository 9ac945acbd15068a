// The self-drawn tab control in a window: selection through inserting and
// deleting tabs, the selection events and their veto, clicks, and the spin
// button that scrolls the row when the tabs do not fit.

#include "support/screenshot.h"
#include "workspace/pmtabctrl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/spinbutt.h>

#include <vector>

namespace
{
struct SelectionRecord
{
    wxEventType type;
    int selection;
    int oldSelection;
};
} // namespace

class TabCtrl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("Tabs"), wxPoint(30, 30), wxSize(500, 120));
        tabs = new pmTabCtrl(frame, 675, wxPoint(0, 0), wxSize(400, 40),
                             wxNO_BORDER | wxCLIP_CHILDREN | pmTC_BOTTOM);
        auto record = [this](pmTabCtrlEvent& event) {
            events.push_back({event.GetEventType(), event.GetSelection(),
                              event.GetOldSelection()});
            if (event.GetEventType() == pmEVT_COMMAND_TAB_SEL_CHANGING && veto)
                event.Veto();
        };
        tabs->Bind(pmEVT_COMMAND_TAB_SEL_CHANGING, record);
        tabs->Bind(pmEVT_COMMAND_TAB_SEL_CHANGED, record);
        frame->Show();
        qsLetWindowsSettle(3);
    }

    void TearDown() override
    {
        frame->Destroy();
        qsLetWindowsSettle(2);
    }

    void Insert(const std::vector<wxString>& labels)
    {
        for (const wxString& label : labels)
            ASSERT_TRUE(tabs->InsertItem(tabs->GetItemCount(), label));
    }

    void Click(int index)
    {
        wxRect rect;
        ASSERT_TRUE(tabs->GetItemRect(index, rect));
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        // HitTest lays the tabs from the strip's corner, two pixels before
        // where they are drawn.
        down.SetPosition(wxPoint(rect.x + rect.width / 2 - 2, rect.y + rect.height / 2));
        down.SetEventObject(tabs);
        tabs->GetEventHandler()->ProcessEvent(down);
    }

    wxFrame* frame = nullptr;
    pmTabCtrl* tabs = nullptr;
    std::vector<SelectionRecord> events;
    bool veto = false;
};

TEST_F(TabCtrl, InsertingSelectsTheFirstTabAndKeepsTheSelectedTabAfterwards)
{
    EXPECT_EQ(tabs->GetSelection(), -1);
    Insert({wxT("Alpha")});
    EXPECT_EQ(tabs->GetSelection(), 0);
    Insert({wxT("Beta"), wxT("Gamma")});
    EXPECT_EQ(tabs->GetSelection(), 0);
    // A tab put in before the selected one does not take its selection.
    ASSERT_TRUE(tabs->InsertItem(0, wxT("Zero")));
    EXPECT_EQ(tabs->GetItemText(tabs->GetSelection()), wxT("Alpha"));
    EXPECT_TRUE(events.empty());

    EXPECT_FALSE(tabs->InsertItem(9, wxT("far")));
    EXPECT_FALSE(tabs->InsertItem(-1, wxT("before")));
    EXPECT_EQ(tabs->GetItemCount(), 4);
    EXPECT_EQ(tabs->GetRowCount(), 1);
    // The strip is as thick as a label with padding, at the bottom edge.
    const wxRect strip = tabs->GetLayout().GetAllTabsRect();
    EXPECT_EQ(strip.height, tabs->CalcTabSize(-1).y + 2);
    EXPECT_EQ(strip.y + strip.height, tabs->GetClientSize().y);
    qsSaveScreenshot(frame, wxT("tabctrl_four_tabs"));
}

TEST_F(TabCtrl, DeletingMovesTheSelectionToTheTabThatTookItsPlace)
{
    Insert({wxT("A"), wxT("B"), wxT("C"), wxT("D")});
    tabs->SetSelection(3);
    ASSERT_TRUE(tabs->DeleteItem(3));
    EXPECT_EQ(tabs->GetSelection(), 2);  // the new last
    ASSERT_TRUE(tabs->DeleteItem(0));
    EXPECT_EQ(tabs->GetSelection(), 1);  // still C
    EXPECT_EQ(tabs->GetItemText(1), wxT("C"));
    ASSERT_TRUE(tabs->DeleteItem(1));
    EXPECT_EQ(tabs->GetSelection(), 0);  // B took its place
    EXPECT_FALSE(tabs->DeleteItem(5));
    ASSERT_TRUE(tabs->DeleteItem(0));
    EXPECT_EQ(tabs->GetSelection(), -1);
    EXPECT_EQ(tabs->GetItemCount(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(TabCtrl, BadIndicesAnswerFalseMinusOneOrNothing)
{
    Insert({wxT("A"), wxT("B")});
    wxRect rect;
    EXPECT_FALSE(tabs->SetItemText(2, wxT("x")));
    EXPECT_TRUE(tabs->SetItemText(1, wxT("B")));
    EXPECT_EQ(tabs->GetItemText(-1), wxString());
    EXPECT_EQ(tabs->GetItemImage(7), -1);
    EXPECT_EQ(tabs->SetSelection(2), -1);
    EXPECT_EQ(tabs->SetSelection(0), 0);
    EXPECT_EQ(tabs->SetSelection(1), 0);
    EXPECT_FALSE(tabs->GetItemRect(2, rect));
    EXPECT_FALSE(tabs->SetItemImage(0, 0));  // no image list
    tabs->ChangeItem(5);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(tabs->GetNextPage(true), 0);
    EXPECT_EQ(tabs->GetNextPage(false), 0);
}

TEST_F(TabCtrl, ClicksSendChangingAndChangedUnlessVetoedOrAlreadySelected)
{
    Insert({wxT("One"), wxT("Two"), wxT("Three")});
    Click(0);
    EXPECT_TRUE(events.empty());

    Click(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, pmEVT_COMMAND_TAB_SEL_CHANGING);
    EXPECT_EQ(events[1].type, pmEVT_COMMAND_TAB_SEL_CHANGED);
    for (const SelectionRecord& record : events)
    {
        EXPECT_EQ(record.selection, 2);
        EXPECT_EQ(record.oldSelection, 0);
    }
    EXPECT_EQ(tabs->GetSelection(), 2);

    events.clear();
    veto = true;
    Click(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, pmEVT_COMMAND_TAB_SEL_CHANGING);
    EXPECT_EQ(tabs->GetSelection(), 2);
}

TEST_F(TabCtrl, ASpinButtonScrollsTabsThatDoNotFitAndStepsTheSelection)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(tabs->InsertItem(i, wxString::Format(wxT("Document %d"), i)));
    wxSpinButton* spin = tabs->GetSpinButton();
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->IsShown());
    EXPECT_EQ(spin->GetMin(), 0);
    EXPECT_EQ(spin->GetMax(), 11);
    const wxRect strip = tabs->GetLayout().GetAllTabsRect();
    EXPECT_EQ(spin->GetPosition(),
              wxPoint(strip.x + strip.width - spin->GetSize().x, strip.y));
    EXPECT_LT(tabs->GetLayout().lastVisible, 11);

    // Selecting past the last visible tab makes it the last visible one.
    tabs->SetSelection(11);
    EXPECT_EQ(tabs->GetLayout().lastVisible, 11);
    EXPECT_GT(tabs->GetLayout().firstVisible, 0);
    EXPECT_EQ(spin->GetValue(), 11);
    // And selecting one before the first makes it the first.
    tabs->SetSelection(1);
    EXPECT_EQ(tabs->GetLayout().firstVisible, 1);
    qsSaveScreenshot(frame, wxT("tabctrl_scrolled"));

    // Each step of the arrows selects the tab of the button's new value.
    wxSpinEvent step(wxEVT_SPIN, spin->GetId());
    step.SetPosition(2);
    step.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(step);
    EXPECT_EQ(tabs->GetSelection(), 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, pmEVT_COMMAND_TAB_SEL_CHANGED);
    EXPECT_EQ(events[1].selection, 2);

    // Widened until everything fits: back to the first tab, no spin button.
    tabs->SetSize(0, 0, 4000, tabs->GetSize().y);
    EXPECT_FALSE(spin->IsShown());
    EXPECT_EQ(tabs->GetLayout().firstVisible, 0);
    EXPECT_EQ(tabs->GetLayout().scrollOffset, 0);

    // Deleting every tab hides the spin button and clears the selection.
    tabs->SetSize(0, 0, 200, tabs->GetSize().y);
    EXPECT_TRUE(spin->IsShown());
    ASSERT_TRUE(tabs->DeleteAllItems());
    EXPECT_FALSE(spin->IsShown());
    EXPECT_EQ(tabs->GetSelection(), -1);
}

TEST_F(TabCtrl, ImagesWidenTheirTabsAndRelabellingRemeasures)
{
    wxImageList* images = new wxImageList(16, 16);
    images->Add(wxBitmap(16, 16));
    tabs->AssignImageList(images);
    ASSERT_TRUE(tabs->InsertItem(0, wxT("Pictured"), 0));
    ASSERT_TRUE(tabs->InsertItem(1, wxT("Plain")));
    const wxSize text = tabs->GetTextExtent(wxT("Pictured"));
    EXPECT_EQ(tabs->GetLayout().widths[0], text.x + 16 + 5 + 12);
    EXPECT_TRUE(tabs->SetItemImage(1, 0));
    EXPECT_FALSE(tabs->SetItemImage(1, 1));
    EXPECT_EQ(tabs->GetItemImage(1), 0);

    ASSERT_TRUE(tabs->SetItemText(1, wxT("A much longer label")));
    EXPECT_EQ(tabs->GetLayout().widths[1], tabs->CalcTabSize(1).x);
    // A changed padding is kept; the tabs are measured again only when next
    // relabelled.
    tabs->SetPadding(wxSize(10, 4));
    EXPECT_EQ(tabs->GetPadding(), wxSize(10, 4));
    EXPECT_EQ(tabs->CalcTabSize(-1).x, tabs->GetTextExtent(wxT("X")).x + 20);
}
