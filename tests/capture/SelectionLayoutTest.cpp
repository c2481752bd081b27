// The geometry around the selection at scale 1: grips, frame, hit areas, label, logo.
#include <gtest/gtest.h>

#include "capture/SelectionLayout.h"

namespace {

const RECT kScreen{0, 0, 1280, 800};

TEST(Layout, GripsAreFivePixelSquaresAroundCornersAndMiddles) {
    SelectionGeometry g;
    LayoutSelection({100, 200, 499, 400}, SelectionMetrics{}, g);
    EXPECT_EQ(g.m_rcGrip[0], (RECT{98, 198, 103, 203}));
    EXPECT_EQ(g.m_rcGrip[3], (RECT{497, 398, 502, 403}));
    EXPECT_EQ(g.m_rcGrip[7], (RECT{297, 398, 302, 403}));  // (mx, B), mx = 299
    EXPECT_EQ(g.m_rcFrameBand[0], (RECT{98, 203, 103, 398}));
    EXPECT_EQ(g.m_rcGripHit[0], (RECT{96, 196, 105, 205}));
    EXPECT_EQ(g.m_rcGripHit[4], (RECT{96, 205, 105, 396}));
    EXPECT_EQ(g.m_rcBorderLine[1], (RECT{499, 200, 500, 400}));
    EXPECT_EQ(g.m_rcBorderLine[3], (RECT{100, 400, 499, 401}));
}

TEST(Label, ReadsTheInclusiveSize) {
    EXPECT_EQ(FormatSizeLabel({100, 200, 499, 400}), L"400 \u00D7 201");
    EXPECT_EQ(FormatSizeLabel({5, 5, 5, 5}), L"1 \u00D7 1");
}

TEST(Label, SitsAboveElseBelowElseInsideAndRightAlignsNearTheRightEdge) {
    const SelectionMetrics m;
    struct Case {
        RECT sel;
        RECT monitor;
        RECT expected;
    } cases[] = {
        {{100, 200, 499, 400}, kScreen, {100, 170, 190, 197}},      // above
        {{100, 0, 499, 400}, kScreen, {100, 403, 190, 430}},        // at the top: below, B + 3
        {{100, 29, 499, 400}, kScreen, {100, 403, 190, 430}},       // 29 is not above 27 + 2
        {{100, 30, 499, 400}, kScreen, {100, 0, 190, 27}},          // 30 is
        {{0, 0, 1279, 799}, kScreen, {0, 3, 90, 30}},               // whole screen: inside
        {{1200, 300, 1250, 400}, kScreen, {1160, 270, 1250, 297}},  // right-aligned
        {{1190, 300, 1250, 400}, kScreen, {1190, 270, 1280, 297}},  // just fits
        // On the right monitor of two, its own top edge counts.
        {{1400, 0, 1600, 100}, {1280, 0, 2560, 800}, {1400, 103, 1490, 130}},
        // And its right edge: the label stays off the gap beyond it.
        {{1200, 300, 1250, 400}, {0, 0, 1220, 800}, {1160, 270, 1250, 297}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sel.left << "," << c.sel.top);
        EXPECT_EQ(PlaceSizeLabel(c.sel, c.monitor, m), c.expected);
    }
}

TEST(Logo, SitsUnderTheBottomRightCornerElseAboveElseInside) {
    const SelectionMetrics m;
    const SIZE logo{32, 32};
    EXPECT_EQ(PlaceLogo({100, 200, 499, 400}, logo, kScreen, m), (POINT{467, 411}));
    EXPECT_EQ(PlaceLogo({100, 200, 499, 780}, logo, kScreen, m), (POINT{467, 157}));
    EXPECT_EQ(PlaceLogo({10, 0, 20, 799}, logo, kScreen, m), (POINT{10, 756}));
}

}  // namespace
