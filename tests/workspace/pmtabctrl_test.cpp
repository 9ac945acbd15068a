// Where the self-drawn tab strip puts its tabs, which of them show, how it
// scrolls and what a point hits, checked on the layout alone.

#include "workspace/pmtabctrl.h"

#include <gtest/gtest.h>

namespace
{
// Three tabs 50, 60 and 70 wide, 20 thick, in a control of the given size.
pmTabLayout Layout(pmTabDirection direction, const wxSize& client,
                   std::vector<int> widths = {50, 60, 70})
{
    pmTabLayout layout;
    layout.direction = direction;
    layout.client = client;
    layout.thickness = 20;
    layout.widths = widths;
    layout.CalcLastVisibleTab();
    return layout;
}
} // namespace

TEST(TabLayout, StyleBitsGivePlacementInTheOrderBottomRightLeftTop)
{
    struct Row
    {
        long style;
        pmTabDirection direction;
    } rows[] = {
        {0, pmTAB_TOP},
        {pmTC_BOTTOM, pmTAB_BOTTOM},
        {pmTC_BOTTOM | pmTC_RIGHT | pmTC_LEFT, pmTAB_BOTTOM},
        {pmTC_RIGHT | pmTC_LEFT, pmTAB_RIGHT},
        {pmTC_LEFT, pmTAB_LEFT},
        // Fixed-size tabs have their own bit and do not move the strip.
        {pmTC_FIXEDWIDTH, pmTAB_TOP},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pmTabDirectionFromStyle(row.style), row.direction) << row.style;
}

TEST(TabLayout, ATabIsItsLabelAndImageWithPaddingOnEverySide)
{
    const wxSize padding(6, 4);
    EXPECT_EQ(pmTabExtent(wxSize(40, 14), wxSize(-1, -1), padding), wxSize(52, 22));
    EXPECT_EQ(pmTabExtent(wxSize(40, 14), wxSize(16, 16), padding), wxSize(73, 24));
    EXPECT_EQ(pmTabExtent(wxSize(40, 20), wxSize(16, 16), padding), wxSize(73, 28));
}

TEST(TabLayout, StripTabAreaAndTabRectanglesFollowTheEdge)
{
    struct Row
    {
        pmTabDirection direction;
        wxRect strip;
        wxRect part;
        wxRect second;
    } rows[] = {
        {pmTAB_TOP, wxRect(0, 0, 300, 22), wxRect(2, 2, 300, 20), wxRect(52, 2, 60, 20)},
        {pmTAB_BOTTOM, wxRect(0, 38, 300, 22), wxRect(2, 38, 300, 20), wxRect(52, 38, 60, 20)},
        {pmTAB_LEFT, wxRect(0, 0, 22, 60), wxRect(2, 2, 22, 60), wxRect(2, 52, 22, 60)},
        {pmTAB_RIGHT, wxRect(278, 0, 22, 60), wxRect(280, 2, 22, 60), wxRect(280, 52, 22, 60)},
    };
    for (const Row& row : rows)
    {
        pmTabLayout layout = Layout(row.direction, wxSize(300, 60));
        EXPECT_EQ(layout.GetAllTabsRect(), row.strip) << row.direction;
        EXPECT_EQ(layout.GetTabsPart(), row.part) << row.direction;
        EXPECT_EQ(layout.GetTabRect(1), row.second) << row.direction;
    }
    EXPECT_TRUE(Layout(pmTAB_TOP, wxSize(300, 60), {}).GetAllTabsRect().IsEmpty());

    // Scrolled by the first tab; fixed-size tabs take the widest width.
    pmTabLayout layout = Layout(pmTAB_TOP, wxSize(300, 60));
    layout.scrollOffset = 50;
    EXPECT_EQ(layout.GetTabRect(1), wxRect(2, 2, 60, 20));
    layout.scrollOffset = 0;
    layout.fixedSize = true;
    layout.fixedWidth = 70;
    EXPECT_EQ(layout.GetTabRect(2), wxRect(142, 2, 70, 20));
}

TEST(TabLayout, VisibleTabsCountWholeTabsAndOnePartlyDrawnAfterThem)
{
    struct Row
    {
        int width;
        int first;
        bool spin;
        int lastVisible;
        int end;
    } rows[] = {
        {300, 0, false, 2, 3},  // all fit: 2 + 180
        {182, 0, false, 2, 3},  // exactly
        {181, 0, false, 1, 3},  // the last reaches beyond by one pixel
        {112, 0, false, 1, 3},  // 2 + 50 + 60
        {100, 0, false, 0, 2},
        {40, 0, false, 0, 1},   // even the first does not fit: it still counts
        {100, 1, false, 1, 3},
        // The spin button (30 along) hides the far end of the strip.
        {130, 0, true, 0, 3},
        {300, 0, true, 2, 3},
    };
    for (const Row& row : rows)
    {
        pmTabLayout layout = Layout(pmTAB_TOP, wxSize(row.width, 40));
        layout.spinShown = row.spin;
        layout.spinExtent = 30;
        layout.firstVisible = row.first;
        layout.CalcLastVisibleTab();
        EXPECT_EQ(layout.lastVisible, row.lastVisible) << row.width << " from " << row.first;
        EXPECT_EQ(layout.end, row.end) << row.width << " from " << row.first;
    }
}

TEST(TabLayout, ScrollingMakesATabTheFirstOrTheLastVisible)
{
    pmTabLayout layout = Layout(pmTAB_TOP, wxSize(120, 40), {50, 60, 70, 40});
    layout.spinShown = true;
    layout.spinExtent = 10;

    EXPECT_TRUE(layout.ScrollTo(2));
    EXPECT_EQ(layout.firstVisible, 2);
    EXPECT_EQ(layout.scrollOffset, 110);
    EXPECT_FALSE(layout.ScrollTo(4));
    EXPECT_FALSE(layout.ScrollTo(-1));
    EXPECT_EQ(layout.firstVisible, 2);

    // 110 pixels are free: 40 and 70 fit, 60 more does not.
    layout.ScrollLastTo(3);
    EXPECT_EQ(layout.firstVisible, 2);
    EXPECT_EQ(layout.scrollOffset, 110);
    layout.ScrollLastTo(1);
    EXPECT_EQ(layout.firstVisible, 0);
    EXPECT_EQ(layout.scrollOffset, 0);
    // A tab wider than the room is still made the first.
    layout.widths = {50, 200};
    layout.ScrollLastTo(1);
    EXPECT_EQ(layout.firstVisible, 1);
}

TEST(TabLayout, WideningScrollsBackUntilEverythingFitsFromTheFirstTab)
{
    pmTabLayout layout = Layout(pmTAB_TOP, wxSize(100, 40));
    ASSERT_TRUE(layout.ScrollTo(2));
    EXPECT_FALSE(layout.FitFromStart());
    // Scrolled back as far as the last tab stays visible.
    EXPECT_EQ(layout.firstVisible, 1);
    EXPECT_EQ(layout.scrollOffset, 50);

    layout.client = wxSize(400, 40);
    EXPECT_TRUE(layout.FitFromStart());
    EXPECT_EQ(layout.firstVisible, 0);
    EXPECT_EQ(layout.scrollOffset, 0);

    // After deletions the first visible tab is brought back into the list.
    layout.firstVisible = 7;
    layout.scrollOffset = 999;
    layout.widths = {50};
    EXPECT_TRUE(layout.FitFromStart());
    EXPECT_EQ(layout.firstVisible, 0);
    EXPECT_EQ(layout.scrollOffset, 0);
}

TEST(TabLayout, HitTestLaysTabsFromTheStripsCornerAndIgnoresTheFarSide)
{
    struct Row
    {
        pmTabDirection direction;
        wxPoint point;
        int hit;
    } rows[] = {
        {pmTAB_TOP, wxPoint(0, 0), 0},
        {pmTAB_TOP, wxPoint(49, 19), 0},
        {pmTAB_TOP, wxPoint(50, 5), 1},
        {pmTAB_TOP, wxPoint(179, 5), 2},
        {pmTAB_TOP, wxPoint(180, 5), -1},  // beside the last tab
        {pmTAB_TOP, wxPoint(10, 22), -1},  // below a top strip
        {pmTAB_TOP, wxPoint(-1, 5), -1},   // outside the control
        {pmTAB_BOTTOM, wxPoint(10, 38), 0},
        {pmTAB_BOTTOM, wxPoint(10, 37), -1},
        {pmTAB_LEFT, wxPoint(5, 55), 1},
        {pmTAB_LEFT, wxPoint(22, 55), -1},
        {pmTAB_RIGHT, wxPoint(290, 115), 2},
        {pmTAB_RIGHT, wxPoint(277, 115), -1},
    };
    for (const Row& row : rows)
    {
        pmTabLayout layout = Layout(row.direction, wxSize(300, 200));
        if (!layout.IsVertical())
            layout.client = wxSize(300, 60);
        layout.CalcLastVisibleTab();
        EXPECT_EQ(layout.HitTest(row.point), row.hit)
            << row.direction << " at " << row.point.x << "," << row.point.y;
    }
    pmTabLayout scrolled = Layout(pmTAB_TOP, wxSize(300, 60));
    ASSERT_TRUE(scrolled.ScrollTo(1));
    EXPECT_EQ(scrolled.HitTest(wxPoint(10, 5)), 1);
    EXPECT_EQ(Layout(pmTAB_TOP, wxSize(300, 60), {}).HitTest(wxPoint(1, 1)), -1);
}
