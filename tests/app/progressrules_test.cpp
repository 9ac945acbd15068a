// When the progress of long work brings up its dialog with Cancel, and how
// often it shows a step when showing one is slow.

#include "app/heprogressdlg.h"

#include <gtest/gtest.h>

namespace
{
TEST(ProgressRules, TheDialogComesForLongWorkButNotForWorkAboutToEnd)
{
    struct Case
    {
        size_t done, total;
        long now;
        bool wanted;
    } cases[] = {
        {0, 0, 200, false},         // early, nothing to go by
        {10, 100, 200, false},      // early: 2 s in all is not sure yet
        {10, 100, 400, true},       // a third of a second in, sure to take 4 s
        {50, 100, 400, false},      // sure to end within the second
        {0, 100, 1000, false},      // a second in, nothing to go by yet
        {0, 100, 2000, true},       // two seconds in, nothing to go by
        {0, 0, 1500, false},        // a step without a count
        {0, 0, 2000, true},
        {50, 100, 1000, true},      // a second more to go
        {90, 100, 1000, false},     // a ninth of a second more: it would flash by
        {99, 100, 5000, false},     // long in, but 50 ms more to go
        {100, 100, 1000, false},    // the last step says nothing of what follows
        {100, 100, 2000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heProgressDialog::WantsDialog(c.done, c.total, c.now, 1000), c.wanted)
            << c.done << " of " << c.total << " at " << c.now << " ms";
    // With no wait the dialog comes at once, whatever is left.
    EXPECT_TRUE(heProgressDialog::WantsDialog(90, 100, 0, 0));
    EXPECT_TRUE(heProgressDialog::WantsDialog(0, 0, 0, 0));
}

TEST(ProgressRules, StepsAreShownAtTheirTurnTheFirstOneToo)
{
    struct Case
    {
        long now, shownAt;
        bool dialogDue, shown;
    } cases[] = {
        {0, -1, false, false},     // short work shows no step and paints nothing
        {199, -1, false, false},
        {200, -1, false, true},    // the first step after a turn
        {0, -1, true, true},       // unless the dialog comes with it
        {250, 200, false, false},  // then every turn
        {400, 200, false, true},
        {401, 200, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heProgressDialog::IsStepDue(c.now, c.shownAt, 200, c.dialogDue), c.shown)
            << c.now << " ms, last at " << c.shownAt;
    // Tests that show every step keep doing so.
    EXPECT_TRUE(heProgressDialog::IsStepDue(0, -1, 0, false));
    EXPECT_TRUE(heProgressDialog::IsStepDue(0, 0, 0, false));
}

TEST(ProgressRules, SlowStepsAreShownLessOftenWithinALimit)
{
    struct Case
    {
        long cost, wait;
    } cases[] = {
        {0, 100},    // cheap: the usual wait
        {2, 100},    // 2% at the usual wait
        {5, 200},    // 5 ms a step: a step every 200 ms keeps it at 2.5%
        {8, 300},    // slower still: never more than three times the wait
        {100, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heProgressDialog::NextWait(c.cost, 100), c.wait) << c.cost;
    // Tests that show every step keep doing so.
    EXPECT_EQ(heProgressDialog::NextWait(50, 0), 0);
}
} // namespace
