// The overlay on a headless sway with outputs of scales 1 and 2: every output shows its
// part of the composed frame above everything, and later frames reach the screen through
// their damage only.
#include "platform/wayland/WlOverlay.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/wayland/WlScreenGrab.h"
#include "platform/wayland/WlShmDib.h"
#include "tests/platform/wayland/DibPixel.h"
#include "tests/platform/wayland/HeadlessSway.h"
#include "tests/platform/wayland/ShmFrame.h"

namespace platform::wayland {
namespace {

using tests::wayland::CHeadlessSway;
using tests::wayland::CreateShmFrame;
using tests::wayland::CTestPointer;
using tests::wayland::PixelAt;
using tests::wayland::Picture;


void Fill(CDib& dib, const RECT& r, std::uint32_t colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) std::memcpy(dib.Row(y) + x * 4, &colour, 4);
}

// Where the tests park the pointer: the bottom-right corner of the second output, so that
// the compositor's cursor image (headless sway draws it into the outputs' pixels) lies
// almost wholly off screen. kCursorArea is what is left of it, in that output's pixels.
constexpr int kParkX = 1039, kParkY = 299;
constexpr RECT kCursorArea{760, 560, 800, 600};

// The picture the outputs show now against what frame should put there: the scale-2
// output pixel for pixel, the scale-1 output one pixel per 2x2 block of the frame.
int CountDifferences(const CHeadlessSway& sway, const CDib& frame) {
    const Picture first = sway.Grim("HEADLESS-1");
    const Picture second = sway.Grim("HEADLESS-2");
    if (first.width != 640 || second.width != 800) return -1;
    int differing = 0;
    auto compare = [&](int output, int x, int y, std::uint32_t shown, std::uint32_t wanted) {
        if (shown == wanted) return;
        if (differing++ == 0)
            ADD_FAILURE() << "output " << output << " differs first at " << x << "," << y
                          << std::hex << ": " << shown << " instead of " << wanted;
    };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            compare(1, x, y, first.At(x, y), PixelAt(frame, 2 * x, 2 * y));
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (!PtInRect(kCursorArea, POINT{x, y}))
                compare(2, x, y, second.At(x, y), PixelAt(frame, 1280 + x, y));
    return differing;
}

class WlOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sway.Started()) << m_sway.Error();
        ASSERT_TRUE(m_pointer.Ready());
        ASSERT_TRUE(m_pointer.Move(kParkX, kParkY));
        m_connection = CWlConnection::Connect(m_sway.DisplayPath().c_str());
        ASSERT_TRUE(m_connection);
        m_outputs = m_connection->Outputs();
        ASSERT_EQ(m_outputs.size(), 2u);
        m_screen = BuildVirtualScreen(OutputGeometries(m_outputs));
        m_frame = ComposeVirtualScreen(m_screen, GrabOutputs(*m_connection, m_outputs));
        ASSERT_TRUE(m_frame);
    }
    // Presents and waits until the compositor has shown every surface's new frame.
    void Show(CWlOverlay& overlay, const std::vector<RECT>& damage) { Show(overlay, *m_frame, damage); }
    void Show(CWlOverlay& overlay, const CDib& frame, const std::vector<RECT>& damage) {
        ASSERT_TRUE(overlay.Present(frame, damage));
        ASSERT_TRUE(m_connection->DispatchUntil([&] { return overlay.FramesInFlight() == 0; },
                                                10000));
    }

    CHeadlessSway m_sway{{{640, 480, 1, 0, 0}, {800, 600, 2, 640, 0}}};
    CTestPointer m_pointer{m_sway, /*pattern=*/true};
    std::unique_ptr<CWlConnection> m_connection;
    std::vector<const WlOutput*> m_outputs;
    VirtualScreen m_screen;
    std::unique_ptr<CDib> m_frame;
};

TEST_F(WlOverlayTest, EveryOutputShowsItsPartOfTheFrameAboveTheDesktop) {
    auto overlay = CWlOverlay::Create(*m_connection, m_outputs, m_screen);
    ASSERT_TRUE(overlay);
    // A frame unlike the desktop below: the grab darkened, one band across both outputs.
    for (int y = 0; y < m_frame->Height(); ++y)
        for (int x = 0; x < m_frame->Width(); ++x) m_frame->Row(y)[x * 4 + 1] /= 2;
    Fill(*m_frame, RECT{200, 100, 1800, 300}, 0xFF10E020u);
    Show(*overlay, {});
    EXPECT_EQ(CountDifferences(m_sway, *m_frame), 0);
}

TEST_F(WlOverlayTest, LaterFramesReachTheScreenThroughTheirDamageOnly) {
    auto overlay = CWlOverlay::Create(*m_connection, m_outputs, m_screen);
    ASSERT_TRUE(overlay);
    Show(*overlay, {});
    // Two changes on the second output, drawn into its second buffer, then its first:
    // the first must also catch up on what the second one showed.
    const RECT first{1300, 40, 1500, 200}, second{1600, 300, 1800, 500};
    Fill(*m_frame, first, 0xFFFF0000u);
    Show(*overlay, {first});
    Fill(*m_frame, second, 0xFF0000FFu);
    // A change nobody reported (on the scale-2 output) stays off the screen.
    const RECT unreported{1900, 500, 1902, 502};
    auto before = CDib::Create(m_frame->Width(), m_frame->Height());
    ASSERT_TRUE(before);
    std::memcpy(before->Bits(), m_frame->Bits(), std::size_t(m_frame->Pitch()) * m_frame->Height());
    Fill(*m_frame, unreported, 0xFFFFFFFFu);
    Show(*overlay, {second});
    EXPECT_EQ(CountDifferences(m_sway, *before), 0);
}

// A frame in shm memory is shown where it lies, from its own pixels on every output; the
// changes of frames presented one right after the other (before the compositor showed the
// first) all reach the screen once it has caught up.
TEST_F(WlOverlayTest, AFrameInSharedMemoryIsShownFromItsOwnPixels) {
    auto frame = CreateShmFrame(m_sway, m_frame->Width(), m_frame->Height());
    ASSERT_TRUE(frame && ShmMemoryOf(*frame));
    std::memcpy(frame->Bits(), m_frame->Bits(), std::size_t(m_frame->Pitch()) * m_frame->Height());
    auto overlay = CWlOverlay::Create(*m_connection, m_outputs, m_screen);
    ASSERT_TRUE(overlay);
    Fill(*frame, RECT{200, 100, 1800, 300}, 0xFF10E020u);
    Show(*overlay, *frame, {});
    EXPECT_EQ(CountDifferences(m_sway, *frame), 0);

    const RECT changes[] = {{100, 400, 300, 600}, {1300, 40, 1500, 200}, {1200, 500, 1700, 900},
                            {1600, 300, 1800, 500}};
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FFFFu, 0xFFFFFF00u};
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        Fill(*frame, changes[i], colours[i]);
        ASSERT_TRUE(overlay->Present(*frame, {changes[i]}));
    }
    ASSERT_TRUE(m_connection->DispatchUntil([&] { return overlay->FramesInFlight() == 0; }, 10000));
    EXPECT_EQ(CountDifferences(m_sway, *frame), 0);
}

// Two outputs side by side: the right one's buffer starts part-way along the frame's first
// row and ends on its last row, which the compositor accepts only if the memory holds a
// whole row past that buffer's last pixel.
TEST(WlOverlaySideBySideTest, TheRightOutputShowsItsPartOfASharedFrameToo) {
    CHeadlessSway sway{{{640, 480, 1, 0, 0}, {640, 480, 1, 640, 0}}};
    ASSERT_TRUE(sway.Started()) << sway.Error();
    CTestPointer pointer(sway, /*pattern=*/true);
    ASSERT_TRUE(pointer.Ready());
    ASSERT_TRUE(pointer.Move(100, 100));  // the cursor on the left output
    auto connection = CWlConnection::Connect(sway.DisplayPath().c_str());
    ASSERT_TRUE(connection);
    const auto outputs = connection->Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    const VirtualScreen screen = BuildVirtualScreen(OutputGeometries(outputs));
    auto frame = CreateShmFrame(sway, 1280, 480);
    ASSERT_TRUE(frame);
    Fill(*frame, RECT{0, 0, 1280, 480}, 0xFF204060u);
    Fill(*frame, RECT{600, 400, 1280, 480}, 0xFFE0C000u);
    auto overlay = CWlOverlay::Create(*connection, outputs, screen);
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->Present(*frame, {}));
    ASSERT_TRUE(connection->DispatchUntil([&] { return overlay->FramesInFlight() == 0; }, 10000));
    const Picture right = sway.Grim("HEADLESS-2");
    ASSERT_EQ(right.width, 640);
    EXPECT_EQ(right.At(0, 0), 0xFF204060u);
    EXPECT_EQ(right.At(639, 479), 0xFFE0C000u);
    EXPECT_EQ(right.At(0, 400), 0xFFE0C000u);
    EXPECT_EQ(right.At(639, 399), 0xFF204060u);
}

}  // namespace
}  // namespace platform::wayland
