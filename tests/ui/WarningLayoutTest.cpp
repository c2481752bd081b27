// The toast's width follows its text; the text starts after the logo and its margins.
#include <gtest/gtest.h>

#include "ui/WarningLayout.h"

TEST(LayoutToast, WidthFollowsTheText) {
    const SIZE logo{26, 26};
    const int s = 7, a = 7, b = 15, height = 46;
    const ToastLayout short_ = LayoutToast(100, logo, s, a, b, height);
    const ToastLayout long_ = LayoutToast(260, logo, s, a, b, height);
    const int o = 26 + b + a;
    EXPECT_EQ(short_.width, 100 + 2 * s + o + b);
    EXPECT_EQ(long_.width - short_.width, 160);
    EXPECT_EQ(short_.text, (RECT{s + o, s, short_.width - s - b, height - s}));
    EXPECT_EQ(RectWidth(long_.text), 260);  // exactly the text's width
    EXPECT_EQ(long_.text.left, short_.text.left);
    EXPECT_EQ(short_.logo, (POINT{s + a, 10}));
}

TEST(LayoutToast, AnEmptyMessageLeavesLogoAndMargins) {
    const ToastLayout layout = LayoutToast(0, SIZE{26, 26}, 7, 7, 15, 46);
    EXPECT_EQ(layout.width, 2 * 7 + 26 + 15 + 7 + 15);
    EXPECT_EQ(RectWidth(layout.text), 0);
}
