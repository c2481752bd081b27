#include <gtest/gtest.h>

#include "ui/ScaleKeepParity.h"

TEST(ScaleKeepParity, KeepsTheBaseParity) {
    struct Case {
        int base;
        double scale;
        int expected;
    };
    const Case cases[] = {
        {30, 1.5, 46},   // 45 truncated, made even
        {33, 1.5, 49},   // 49.5 truncates to 49, stays odd
        {16, 1.25, 20},  // exact, already even
        {21, 1.25, 27},  // 26.25 -> 26, made odd
        {19, 1.0, 19},   // scale 1: unchanged
        {19, 0.5, 19},   // below 1 counts as 1
        {26, 2.0, 52},  {0, 1.75, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleKeepParity(c.base, c.scale), c.expected) << c.base << " x " << c.scale;
}
