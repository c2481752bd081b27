// The magnifier's box, lens and readout over small frozen pictures.
#include <gtest/gtest.h>

#include "annotation/ImageCreate.h"
#include "capture/Magnifier.h"

namespace {

// A 32-bit picture of one colour, as the frozen screen is.
CImage Screen(int width, int height, COLORREF colour) {
    CImage image;
    CreateSolid(image, width, height, colour, 255);
    return image;
}

COLORREF LensBlock(const Magnifier& m, int column, int row) {
    // Samples the middle of the block, away from its neighbours. At zoom 4, block 12 starts at
    // pixel 48 and is read at pixel 50.
    const BYTE* p = m.m_imgLens.GetPixelAddress(column * m.m_nZoom + m.m_nZoom / 2,
                                                row * m.m_nZoom + m.m_nZoom / 2);
    EXPECT_EQ(p[3], 255);
    // The bytes lie in the order blue, green, red.
    return RGB(p[2], p[1], p[0]);
}

TEST(Magnifier, HasTheBoxSizeOfAFourfoldLens) {
    Magnifier m;
    m.Init(1280, 800, nullptr, L"微软雅黑", 18);
    EXPECT_EQ(m.LensSize(), 100);
    EXPECT_EQ(m.m_nWidth, 110);
    EXPECT_EQ(m.m_nHeight, 134);
    EXPECT_EQ(m.m_imgInfo.GetHeight(), 25);
}

TEST(Magnifier, SitsRightOfAndBelowThePointer) {
    CImage screen = Screen(400, 400, RGB(10, 20, 30));
    Magnifier m;
    m.Init(400, 400, nullptr, L"微软雅黑", 18);
    m.m_ptMouse = {100, 50};
    m.Update(screen);
    // The left side is the pointer's x. The top is 30 below the pointer, 50 + 30 = 80, and the
    // size 110 x 134 gives the other two sides.
    EXPECT_EQ(m.Box(), (RECT{100, 80, 210, 214}));
    EXPECT_EQ(m.m_strInfo, L"RGB(10,20,30)");
}

TEST(Magnifier, FlipsNearTheBottomRightCornerAndShowsBlackOutsideTheScreen) {
    CImage screen = Screen(300, 300, RGB(255, 0, 0));
    Magnifier m;
    // Without a monitor list the size given here bounds the box.
    m.Init(300, 300, nullptr, L"微软雅黑", 18);
    m.m_ptMouse = {295, 290};
    m.m_bMouseMoved = true;
    m.Update(screen);
    EXPECT_FALSE(m.m_bMouseMoved);
    // To the right the box would end at 295 + 110 = 405, and below at 290 + 30 + 134 = 454, both
    // past 300, so it flips on both axes.
    EXPECT_EQ(m.m_nX, 295 - 110);
    EXPECT_EQ(m.m_nY, 290 - 134 - 30);
    // The lens shows 25 blocks each way with the pointer in block 12, so block k shows x = 295 + k
    // - 12, and row 22 shows y = 290 + 10.
    EXPECT_EQ(LensBlock(m, 12, 12), RGB(255, 0, 0));  // the pointer's pixel
    EXPECT_EQ(LensBlock(m, 16, 12), RGB(255, 0, 0));  // x = 299, the last column
    EXPECT_EQ(LensBlock(m, 17, 12), RGB(0, 0, 0));    // x = 300, outside
    EXPECT_EQ(LensBlock(m, 12, 22), RGB(0, 0, 0));    // y = 300, outside
    EXPECT_EQ(m.m_strInfo, L"RGB(255,0,0)");
}

TEST(Magnifier, FlipsAtTheEdgeOfThePointersMonitorNotOfTheOverlay) {
    CImage screen = Screen(2560, 800, RGB(0, 0, 0));
    COverlayMonitors monitors;
    monitors.Set(2560, 800, {RECT{0, 0, 1280, 800}, RECT{1280, 0, 2560, 800}});
    Magnifier m;
    m.Init(2560, 800, &monitors, L"微软雅黑", 18);
    m.m_ptMouse = {1250, 100};
    m.Update(screen);
    // 1250 + 110 = 1360 fits the 2560 wide overlay but passes the left monitor's edge at 1280.
    EXPECT_EQ(m.m_nX, 1250 - 110);  // would cross into the right monitor
    m.m_ptMouse = {1290, 100};
    m.Update(screen);
    EXPECT_EQ(m.m_nX, 1290);
}

TEST(Magnifier, FlipsUpRatherThanReachIntoAPartNoMonitorShows) {
    // A shorter monitor on the right leaves a gap below it.
    CImage screen = Screen(2560, 800, RGB(0, 0, 0));
    COverlayMonitors monitors;
    monitors.Set(2560, 800, {RECT{0, 0, 1280, 800}, RECT{1280, 0, 2560, 600}});
    Magnifier m;
    m.Init(2560, 800, &monitors, L"微软雅黑", 18);
    m.m_ptMouse = {1400, 550};
    m.Update(screen);
    // Below the pointer the box would end at 550 + 30 + 134 = 714, within the overlay's 800 rows
    // but past this monitor's 600.
    EXPECT_EQ(m.Box(), (RECT{1400, 550 - 134 - 30, 1510, 550 - 30}));
    m.m_ptMouse = {1000, 550};  // the same height on the taller monitor: below
    m.Update(screen);
    EXPECT_EQ(m.m_nY, 580);
}

TEST(Magnifier, ReadsTheColourOfTheRedPixelUnderThePointer) {
    // Red on blue shows up a swap of the first and third bytes, which a grey picture would hide.
    CImage screen = Screen(50, 50, RGB(0, 0, 255));
    BYTE* red = screen.GetPixelAddress(20, 30);
    red[0] = 0, red[1] = 0, red[2] = 255;
    Magnifier m;
    m.Init(50, 50, nullptr, L"微软雅黑", 18);
    m.m_ptMouse = {20, 30};
    m.Update(screen);
    EXPECT_EQ(m.m_strInfo, L"RGB(255,0,0)");
    EXPECT_EQ(LensBlock(m, 12, 12), RGB(255, 0, 0));
    EXPECT_EQ(LensBlock(m, 11, 12), RGB(0, 0, 255));
}

TEST(Magnifier, DirtyAreaJoinsTheOldAndNewBoxesAndTheRingTurns) {
    CImage screen = Screen(400, 400, 0);
    Magnifier m;
    m.Init(400, 400, nullptr, L"微软雅黑", 18);
    m.m_ptMouse = {10, 10};
    m.Update(screen);
    EXPECT_EQ(m.m_nAngle, 8);
    m.m_ptMouse = {20, 15};
    m.Update(screen);
    // The union of the old box {10, 40, 120, 174} and the new one {20, 45, 130, 179}.
    EXPECT_EQ(m.m_rcDirty, (RECT{10, 40, 130, 179}));
    // Each Update turns the ring by 8, and 352 + 8 = 360 wraps to 0.
    m.m_nAngle = 352;
    m.Update(screen);
    EXPECT_EQ(m.m_nAngle, 0);
}

TEST(Magnifier, CrosshairMarksThePointersRowAndColumnOnly) {
    Magnifier m;
    m.Init(400, 400, nullptr, L"微软雅黑", 18);
    // Init alone has to prepare the crosshair, as no Update runs here.
    auto alpha = [&](int x, int y) { return m.m_imgCross.GetPixelAddress(x, y)[3]; };
    EXPECT_GT(alpha(48, 50), 0);  // column band 48 .. 51
    EXPECT_GT(alpha(10, 49), 0);  // row band
    EXPECT_EQ(alpha(47, 10), 0);
    EXPECT_EQ(alpha(10, 52), 0);
    EXPECT_EQ(alpha(48, 0), 0);  // rows 1 .. D - 2 only
}

}  // namespace
