// Which of several bitmap sizes serves a request: the nearest widths with
// their distances, the choice the scale settings make, and a bundle's items.

#include "ui/bitmapbundle.h"
#include "ui/uiutils.h"

#include <gtest/gtest.h>

namespace
{
// Puts the bitmap scale settings back after a test changes them.
class ScaleSettings
{
public:
    // Copies the three process-wide settings, so the object must be made before the first change
    // to them.
    ScaleSettings()
        : m_mode(HiDPIUtilities::sm_bitmapScaleMode),
          m_threshold(HiDPIUtilities::sm_bitmapScaleThreshold),
          m_smaller(HiDPIUtilities::sm_bitmapChooseSmaller)
    {
    }
    // Runs on an early return from a failed ASSERT too, so later tests see the earlier settings.
    ~ScaleSettings()
    {
        HiDPIUtilities::sm_bitmapScaleMode = m_mode;
        HiDPIUtilities::sm_bitmapScaleThreshold = m_threshold;
        HiDPIUtilities::sm_bitmapChooseSmaller = m_smaller;
    }

private:
    int m_mode;
    int m_threshold;
    bool m_smaller;
};

wxArrayInt Widths(std::initializer_list<int> values)
{
    wxArrayInt widths;
    for (int value : values)
        widths.Add(value);
    return widths;
}
} // namespace

TEST(SizeChoice, NearestWidthsOnBothSidesWithTheirDistances)
{
    struct Row
    {
        int width;
        bool found;
        // The indexes are into the widths 16, 24, 32, with -1 for none. The percentages are
        // distances relative to the width asked for: for 20, both 16 and 24 are 4 away, and 4 / 20
        // is 20 percent.
        int smaller, smallerPercent, larger, largerPercent;
    } rows[] = {
        {20, true, 0, 20, 1, 20},
        {24, true, 1, 0, 1, 0},   // an exact match counts on both sides
        {40, true, 2, 20, -1, 0},
        {10, true, -1, 0, 0, 60},
        {27, true, 1, 11, 2, 19}, // 11.1 and 18.5, rounded
        {0, false, -1, 0, -1, 0},
    };
    for (const Row& row : rows)
    {
        int smaller, smallerPercent, larger, largerPercent;
        EXPECT_EQ(HiDPI::FindNearestWidths(Widths({16, 24, 32}), row.width, smaller,
                                           smallerPercent, larger, largerPercent),
                  row.found)
            << row.width;
        EXPECT_EQ(smaller, row.smaller) << row.width;
        EXPECT_EQ(larger, row.larger) << row.width;
        // Without an index on this side its percentage has no meaning and is not compared.
        if (row.smaller != -1)
        {
            EXPECT_EQ(smallerPercent, row.smallerPercent) << row.width;
        }
        if (row.larger != -1)
        {
            EXPECT_EQ(largerPercent, row.largerPercent) << row.width;
        }
    }
    int a, b, c, d;
    EXPECT_FALSE(HiDPI::FindNearestWidths(wxArrayInt(), 16, a, b, c, d));
    // Among equal widths the first found wins.
    ASSERT_TRUE(HiDPI::FindNearestWidths(Widths({24, 24}), 20, a, b, c, d));
    // c is the larger side's index. Both 24s are equally near 20, and index 0 is kept.
    EXPECT_EQ(c, 0);
}

TEST(SizeChoice, TheScaleModeThresholdAndChooseSmallerDecide)
{
    ScaleSettings keep;
    struct Row
    {
        int mode;
        bool chooseSmaller;
        bool hasSmaller;
        int smallerPercent;
        bool hasLarger;
        int largerPercent;
        // -1 takes neither, 0 the smaller and 1 the larger. Mode 0 chooses nothing; mode 1 takes
        // the preferred side and falls back on the other; mode 2 takes the nearer, but holds a tie
        // or a lone candidate to the threshold; mode 3 holds the nearer to it as well.
        int choice;
    } rows[] = {
        {0, false, true, 0, true, 0, -1},
        {1, false, true, 10, true, 50, 1},  // the larger, nearer or not
        {1, true, true, 90, true, 10, 0},
        {1, false, true, 90, false, 0, 0},  // no threshold in mode 1
        {2, false, true, 10, true, 50, 0},  // the nearer
        {2, false, true, 60, true, 40, 1},  // the nearer even beyond the threshold
        {2, false, true, 20, true, 20, 1},
        {2, true, true, 20, true, 20, 0},
        {2, false, true, 30, true, 30, -1}, // a tie beyond the threshold
        {2, false, false, 0, true, 30, -1},
        {2, false, false, 0, true, 25, 1},
        {3, false, true, 60, true, 40, -1}, // the nearer must be within it too
        {3, false, true, 20, true, 10, 1},
        {1, false, false, 0, false, 0, -1},
    };
    // The limit is inclusive: in mode 2 a lone larger size at 25 is taken and one at 30 is
    // refused.
    HiDPIUtilities::sm_bitmapScaleThreshold = 25;
    for (const Row& row : rows)
    {
        HiDPIUtilities::sm_bitmapScaleMode = row.mode;
        HiDPIUtilities::sm_bitmapChooseSmaller = row.chooseSmaller;
        EXPECT_EQ(HiDPI::ChooseNearest(row.hasSmaller, row.smallerPercent, row.hasLarger,
                                       row.largerPercent),
                  row.choice)
            << "mode " << row.mode << " " << row.smallerPercent << "/" << row.largerPercent;
    }
}

TEST(SizeChoice, StandardSizesPreferTheNearestLargerUnderTheSettingsInForce)
{
    struct Row
    {
        // The width decides: 10 x 30 gives 16 x 16. Beyond the largest size, 200 gets 128, and
        // zero comes back as it is.
        wxSize asked, answer;
    } rows[] = {
        {wxSize(20, 20), wxSize(24, 24)}, {wxSize(200, 200), wxSize(128, 128)},
        {wxSize(16, 16), wxSize(16, 16)}, {wxSize(10, 30), wxSize(16, 16)},
        {wxSize(49, 49), wxSize(64, 64)}, {wxSize(0, 0), wxSize(0, 0)},
    };
    // These rows run under the settings in force when the test starts, so an earlier test has to
    // have restored its own changes.
    for (const Row& row : rows)
        EXPECT_EQ(HiDPI::FindNearestStandardSize(row.asked), row.answer) << row.asked.x;

    ScaleSettings keep;
    // In mode 0 the size asked for is returned, though 20 is no standard size.
    HiDPIUtilities::sm_bitmapScaleMode = 0;
    EXPECT_EQ(HiDPI::FindNearestStandardSize(wxSize(20, 20)), wxSize(20, 20));
}

TEST(BitmapBundle, ItemsAreMadePerSizeAndFoundByWidth)
{
    // The zero among the sizes adds no item: 16, 24 and 32 make three, and 24 has index 1.
    qsBitmapBundle bundle(wxT("close"), qsBUNDLE_RESOURCE, 16, 0, 24, 32);
    ASSERT_EQ(bundle.GetCount(), 3u);
    EXPECT_EQ(bundle.GetName(), wxT("close"));
    EXPECT_EQ(bundle.GetItem(1).m_size, wxSize(24, 24));
    EXPECT_EQ(bundle.GetItem(1).m_kind, qsBUNDLE_RESOURCE);

    struct Row
    {
        int width;
        // The index expected. Width 20 is equally far from 16 and 24 and goes to the larger; zero
        // finds nothing.
        int nearest;
    } rows[] = {{20, 1}, {24, 1}, {40, 2}, {8, 0}, {0, -1}};
    for (const Row& row : rows)
        EXPECT_EQ(bundle.FindIndexOfNearestSize(wxSize(row.width, row.width)), row.nearest)
            << row.width;
    // Unlike the nearest search, this one needs an exact width, and the height of 1 does not
    // matter.
    EXPECT_EQ(bundle.FindBitmap(wxSize(32, 1)), 2);
    EXPECT_EQ(bundle.FindBitmap(wxSize(48, 48)), -1);
    EXPECT_EQ(bundle.FindLargestBitmap(), 2);
    EXPECT_EQ(qsBitmapBundle().FindLargestBitmap(), -1);

    // A display name apart from the resource; sizes given as sizes skip
    // the default size.
    qsBitmapBundle named(wxT("Close"), wxT("close.png"), qsBUNDLE_RESOURCE, wxSize(32, 32),
                         wxDefaultSize, wxSize(16, 16));
    ASSERT_EQ(named.GetCount(), 2u);
    EXPECT_EQ(named.GetName(), wxT("Close"));
    EXPECT_EQ(named.GetItem(0).m_name, wxT("close.png"));
    // Sorting puts the smaller size first, so indexes taken before it no longer hold.
    named.Sort();
    EXPECT_EQ(named.GetItem(0).m_size, wxSize(16, 16));
    qsBitmapBundle copy;
    copy.Copy(named);
    EXPECT_EQ(copy.GetCount(), 2u);
    // Nothing of kind 3 loads here.
    EXPECT_FALSE(copy.GetBitmap(0ul).IsOk());
    // An index past the two items gives an invalid bitmap as well.
    EXPECT_FALSE(copy.GetBitmap(9ul).IsOk());
}
