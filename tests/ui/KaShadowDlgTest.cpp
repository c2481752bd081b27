// The shadow window's size and place around its owner.
#include <gtest/gtest.h>

#include "ui/KaShadowDlg.h"

TEST(KaShadowDlg, SizeIsTheOwnersPlusTheShadowOnEverySide) {
    CKaShadowDlg shadow(nullptr, 7, 0xFF9900);
    EXPECT_EQ(shadow.m_nWidth, 514);  // before the owner's size is known
    EXPECT_EQ(shadow.m_nHeight, 314);
    shadow.SetSize(300, 200);
    EXPECT_EQ(shadow.m_nWidth, 314);
    EXPECT_EQ(shadow.m_nHeight, 214);
    EXPECT_EQ(shadow.m_frame.drawWidth, 314);
    EXPECT_EQ(shadow.m_frame.drawHeight, 214);
    shadow.SetSize(0, 100);  // ignored
    shadow.SetSize(100, -1);
    EXPECT_EQ(shadow.m_nWidth, 314);
    EXPECT_EQ(shadow.m_nHeight, 214);
}

TEST(KaShadowDlg, StandsSPixelsLeftOfAndAboveTheOwner) {
    EXPECT_EQ(ShadowWindowRect(RECT{300, 200, 600, 400}, 7, 7, 314, 214),
              (RECT{293, 193, 607, 407}));
    // On a monitor left of and above the primary one.
    EXPECT_EQ(ShadowWindowRect(RECT{-1000, -500, -700, -300}, 7, 7, 314, 214),
              (RECT{-1007, -507, -693, -293}));
}

TEST(KaShadowDlg, WithoutAWindowItDoesNothing) {
    CKaShadowDlg shadow(nullptr, 7, 0);
    shadow.Reposition();
    shadow.OnTimer(CKaShadowDlg::kFollowTimer);
    EXPECT_FALSE(shadow.IsWindow());
}

TEST(KaShadowDlg, FourStripsCoverTheBandOnceAndLeaveTheInsideOut) {
    const int W = 314, H = 214, s = 7;
    EXPECT_EQ(ShadowStripRect(kShadowTop, W, H, s, s), (RECT{0, 0, 314, 7}));
    EXPECT_EQ(ShadowStripRect(kShadowBottom, W, H, s, s), (RECT{0, 207, 314, 214}));
    EXPECT_EQ(ShadowStripRect(kShadowLeft, W, H, s, s), (RECT{0, 7, 7, 207}));
    EXPECT_EQ(ShadowStripRect(kShadowRight, W, H, s, s), (RECT{307, 7, 314, 207}));
    // Every pixel of the band lies in exactly one strip, no pixel of the inside in any.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int count = 0;
            for (int side = 0; side < kShadowSides; ++side) {
                const RECT r = ShadowStripRect(ShadowSide(side), W, H, s, s);
                count += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            }
            const bool band = x < s || y < s || x >= W - s || y >= H - s;
            ASSERT_EQ(count, band ? 1 : 0) << x << "," << y;
        }
    // No shadow width: no strips.
    for (int side = 0; side < kShadowSides; ++side)
        EXPECT_TRUE(IsRectEmpty(ShadowStripRect(ShadowSide(side), 300, 200, 0, 0)));
}
