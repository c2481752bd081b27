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
