#include <gtest/gtest.h>

#include "app/WarningWait.h"

namespace {

TEST(WarningWait, EndsWhenTheToastHasComeAndGone) {
    CWarningWait wait;
    wait.Start(1000);
    EXPECT_FALSE(wait.Poll(false, 1010));  // posted, not shown yet
    EXPECT_FALSE(wait.Poll(true, 1050));
    EXPECT_FALSE(wait.Poll(true, 5000));  // a warning stays as long as the user lets it
    EXPECT_TRUE(wait.Poll(false, 5050));
}

TEST(WarningWait, NoToastWithinASecondEndsTheWait) {
    CWarningWait wait;
    wait.Start(0);
    EXPECT_FALSE(wait.Poll(false, 999));
    EXPECT_TRUE(wait.Poll(false, 1000));
}

}  // namespace
