#include "prime/LogLineBudget.h"
#include "prime/ManualClock.h"

#include <gtest/gtest.h>

namespace {

// Three lines a second: the fourth is refused and counted, the count is
// handed over once, and a new window opens a second after the last one began.
TEST(LogLineBudgetTest, AllowsItsLinesPerWindowAndCountsTheRest)
{
    ManualClock clock;
    LogLineBudget budget(3, 1000);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(budget.mayLog()) << i;
    EXPECT_FALSE(budget.mayLog());
    EXPECT_FALSE(budget.mayLog());
    EXPECT_EQ(budget.takeLinesLeftOut(), 2);
    EXPECT_EQ(budget.takeLinesLeftOut(), 0);

    clock.advance(999);
    EXPECT_FALSE(budget.mayLog());
    clock.advance(1);
    EXPECT_TRUE(budget.mayLog());
    EXPECT_EQ(budget.takeLinesLeftOut(), 1);
}

// A budget shared by a whole process (a static) meets the clock of each
// test, which may read earlier than the last one's: a window that would
// begin after now is over, or lines would be refused for as long as the
// clock took to come back.
TEST(LogLineBudgetTest, AClockSetBackOpensANewWindow)
{
    LogLineBudget budget(1, 1000);
    {
        const ManualClock later(0, 500'000);
        EXPECT_TRUE(budget.mayLog());
        EXPECT_FALSE(budget.mayLog());
    }
    const ManualClock earlier(0, 100'000);
    EXPECT_TRUE(budget.mayLog());
    EXPECT_EQ(budget.takeLinesLeftOut(), 1);
}

} // namespace
