// The frozen picture on a headless sway with two outputs of scales 1 and 2: each output's
// copy has exactly the pixels grim reads, and the virtual screen places them (from the
// pictures, or grabbed straight into a frame).
#include "platform/wayland/WlScreenGrab.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/wayland/DibPixel.h"
#include "tests/platform/wayland/HeadlessSway.h"
#include "tests/platform/wayland/PatternPixel.h"
#include "tests/platform/wayland/ShmFrame.h"

namespace platform::wayland {
namespace {

using tests::wayland::CHeadlessSway;
using tests::wayland::CTestPointer;
using tests::wayland::PixelAt;
using tests::wayland::Picture;


// Counts the pixels that differ and reports the first.
void ExpectSamePixels(const CDib& dib, const Picture& picture) {
    ASSERT_EQ(dib.Width(), picture.width);
    ASSERT_EQ(dib.Height(), picture.height);
    int differing = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (PixelAt(dib, x, y) != picture.At(x, y) && differing++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex
                              << PixelAt(dib, x, y) << " against grim's " << picture.At(x, y);
    EXPECT_EQ(differing, 0);
}

class WlScreenGrabTest : public ::testing::Test {
protected:
    CHeadlessSway m_sway{{{640, 480, 1, 0, 0}, {800, 600, 2, 640, 0}}};
};

TEST_F(WlScreenGrabTest, EveryOutputInItsOwnPixelsAsGrimSeesIt) {
    ASSERT_TRUE(m_sway.Started()) << m_sway.Error();
    CTestPointer pointer(m_sway, /*pattern=*/true);
    ASSERT_TRUE(pointer.Ready());
    // The pointer over the first output: the copy leaves the cursor out.
    ASSERT_TRUE(pointer.Move(300, 200));

    auto connection = CWlConnection::Connect(m_sway.DisplayPath().c_str());
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->HasCaptureProtocols()) << connection->MissingProtocols();
    const auto outputs = connection->Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0]->name, "HEADLESS-1");
    EXPECT_EQ(outputs[0]->scale, 1);
    EXPECT_EQ(outputs[1]->name, "HEADLESS-2");
    EXPECT_EQ(outputs[1]->scale, 2);
    EXPECT_EQ(outputs[1]->logicalX, 640);
    EXPECT_EQ(outputs[1]->logicalWidth, 400);
    EXPECT_EQ(outputs[1]->logicalHeight, 300);

    const auto pictures = GrabOutputs(*connection, outputs);
    ASSERT_EQ(pictures.size(), 2u);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(outputs[i]->name);
        ASSERT_TRUE(pictures[i].pixels);
        // The test pattern is on screen, in the output's own pixels.
        EXPECT_EQ(PixelAt(*pictures[i].pixels, 123, 45),
                  tests::wayland::PatternPixel(int(i), 123, 45));
        ExpectSamePixels(*pictures[i].pixels, m_sway.Grim(outputs[i]->name));
    }
    EXPECT_EQ(pictures[1].pixels->Width(), 800);
    EXPECT_EQ(pictures[1].pixels->Height(), 600);

    // The virtual screen counts in the scale-2 output's pixels: that output is copied one
    // to one, the scale-1 output is doubled.
    const VirtualScreen screen = BuildVirtualScreen(OutputGeometries(outputs));
    const CDib& first = *pictures[0].pixels;
    const CDib& second = *pictures[1].pixels;
    auto expectPlaced = [&](const CDib& composed) {
        ASSERT_EQ(composed.Width(), 2080);
        ASSERT_EQ(composed.Height(), 960);
        int differing = 0;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 2080; ++x) {
                std::uint32_t expected = 0xFF000000u;  // no output there
                if (x < 1280) expected = PixelAt(first, x / 2, y / 2);
                else if (y < 600) expected = PixelAt(second, x - 1280, y);
                differing += PixelAt(composed, x, y) != expected;
            }
        }
        EXPECT_EQ(differing, 0);
    };
    {
        SCOPED_TRACE("composed from the pictures");
        auto composed = ComposeVirtualScreen(screen, pictures);
        ASSERT_TRUE(composed);
        expectPlaced(*composed);
    }
    {
        // Straight from the compositor's buffers into a frame of whatever it held before.
        SCOPED_TRACE("grabbed in place");
        auto frame = CDib::Create(2080, 960);
        ASSERT_TRUE(frame);
        std::memset(frame->Bits(), 0x5A, std::size_t(frame->Pitch()) * 960);
        ASSERT_TRUE(GrabVirtualScreenInto(*connection, outputs, screen, *frame));
        expectPlaced(*frame);
        SCOPED_TRACE("into a frame in shm memory, rows too long for either output's copy");
        auto shared = tests::wayland::CreateShmFrame(m_sway, 2080, 960);
        ASSERT_TRUE(shared);
        std::memset(shared->Bits(), 0x5A, std::size_t(shared->Pitch()) * 960);
        ASSERT_TRUE(GrabVirtualScreenInto(*connection, outputs, screen, *shared));
        expectPlaced(*shared);
        auto other = CDib::Create(2080, 961);
        ASSERT_TRUE(other);
        EXPECT_FALSE(GrabVirtualScreenInto(*connection, outputs, screen, *other));
    }
}

// Outputs one above the other, as wide as the frame: the compositor writes each copy
// straight into its place in a frame in shm memory, which then holds what grim reads.
TEST(WlScreenGrabInPlaceTest, OutputsAsWideAsTheFrameAreCopiedIntoItByTheCompositor) {
    CHeadlessSway sway{{{640, 480, 1, 0, 0}, {640, 360, 1, 0, 480}}};
    ASSERT_TRUE(sway.Started()) << sway.Error();
    CTestPointer pointer(sway, /*pattern=*/true);
    ASSERT_TRUE(pointer.Ready());
    ASSERT_TRUE(pointer.Move(300, 600));  // the copies leave the cursor out, as grim does
    auto connection = CWlConnection::Connect(sway.DisplayPath().c_str());
    ASSERT_TRUE(connection);
    const auto outputs = connection->Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    const VirtualScreen screen = BuildVirtualScreen(OutputGeometries(outputs));
    auto frame = tests::wayland::CreateShmFrame(sway, 640, 840);
    ASSERT_TRUE(frame);
    std::memset(frame->Bits(), 0x5A, std::size_t(frame->Pitch()) * 840);
    ASSERT_TRUE(GrabVirtualScreenInto(*connection, outputs, screen, *frame));
    const Picture first = sway.Grim("HEADLESS-1"), second = sway.Grim("HEADLESS-2");
    ASSERT_EQ(first.height, 480);
    ASSERT_EQ(second.height, 360);
    int differing = 0;
    for (int y = 0; y < 840; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t expected = y < 480 ? first.At(x, y) : second.At(x, y - 480);
            if (PixelAt(*frame, x, y) != expected && differing++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y << std::hex << ": "
                              << PixelAt(*frame, x, y) << " against grim's " << expected;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(PixelAt(*frame, 123, 45), tests::wayland::PatternPixel(0, 123, 45));
}

}  // namespace
}  // namespace platform::wayland
