#include <gtest/gtest.h>

#include "kacommon/DpiScale.h"
#include "recognition/OcrViewLayout.h"

namespace {

TEST(OcrViewLayout, WindowIsAtLeast160By90) {
    g_dDpiScale = 1.0;
    EXPECT_EQ(OcrWindowSize(100, 40), (SIZE{160, 90}));
    EXPECT_EQ(OcrWindowSize(300, 40), (SIZE{300, 90}));
    EXPECT_EQ(OcrWindowSize(100, 200), (SIZE{160, 200}));
    EXPECT_EQ(OcrWindowSize(640, 480), (SIZE{640, 480}));
    g_dDpiScale = 2.0;
    EXPECT_EQ(OcrWindowSize(100, 40), (SIZE{320, 180}));
    g_dDpiScale = 1.0;
}

TEST(OcrViewLayout, CloseButtonMovesLeftWhenTheWindowReachesPastTheScreensRightEdge) {
    // 29-pixel button, 200-pixel window on a 1280-pixel screen: the button moves once the
    // window reaches 4 pixels past the screen's edge, where the cross would be cut off.
    EXPECT_EQ(OcrCloseButtonX(100, 200, 29, 1280), 171);
    EXPECT_EQ(OcrCloseButtonX(1080, 200, 29, 1280), 171);  // right edge on the screen's edge
    EXPECT_EQ(OcrCloseButtonX(1083, 200, 29, 1280), 171);
    EXPECT_EQ(OcrCloseButtonX(1084, 200, 29, 1280), 0);
    EXPECT_EQ(OcrCloseButtonX(1200, 200, 29, 1280), 0);  // a small region enlarged to 160 wide
}

int FixedWrap(const void* pContext, int nWrapWidth, int* pLineWidth) {
    *pLineWidth = nWrapWidth - 3;
    return *static_cast<const int*>(pContext);
}

TEST(OcrViewLayout, StatusOnOneLineWhenItFits) {
    // 2 (10 + 7) + tw + 7 + 26 <= 160 exactly when tw <= 93.
    OcrStatusText text{93, FixedWrap, nullptr};
    OcrStatusLayout layout = LayoutOcrStatus(160, 90, text, 7, 10, 5, 26, 46);
    EXPECT_TRUE(layout.bSingleLine);
    EXPECT_EQ(layout.rcStatus, (RECT{0, 22, 160, 68}));
    EXPECT_EQ(layout.rcStatusInner, (RECT{7, 29, 153, 61}));
    EXPECT_EQ(layout.rcStatusText, (RECT{7 + 7 + 10 + 26, 29, 143, 61}));
    EXPECT_EQ(layout.rcStatusIcon, (RECT{14, 32, 40, 58}));

    text.nWidth = 53;  // 120 wide: centred
    layout = LayoutOcrStatus(160, 90, text, 7, 10, 5, 26, 46);
    EXPECT_TRUE(layout.bSingleLine);
    EXPECT_EQ(layout.rcStatus, (RECT{20, 22, 140, 68}));
}

TEST(OcrViewLayout, LongStatusWrapsAcrossTheWholeWidth) {
    const int nWrappedHeight = 51;  // odd: the extra pixel goes to the bottom
    OcrStatusText text{94, FixedWrap, &nWrappedHeight};
    OcrStatusLayout layout = LayoutOcrStatus(160, 90, text, 7, 10, 5, 26, 46);
    EXPECT_FALSE(layout.bSingleLine);
    const int v = 51 / 2 + 5 + 7;  // 37
    EXPECT_EQ(layout.rcStatus, (RECT{0, 45 - v, 160, 45 + v + 1}));
    EXPECT_EQ(layout.rcStatusInner, (RECT{7, 45 - v + 7, 153, 45 + v + 1 - 7}));
    const int nWrapWidth = 160 - 2 * 17 - 7 - 26;  // 93
    EXPECT_EQ(layout.rcStatusText,
              (RECT{7 + 7 + 10 + 26, 15 + 5, 50 + nWrapWidth - 3, 15 + 5 + nWrappedHeight}));
}

}  // namespace
