// The virtual screen built from the outputs' logical layout and scales.
#include "platform/wayland/WlVirtualScreen.h"

#include <gtest/gtest.h>

namespace platform::wayland {
namespace {

// Expected values of one layout: outputs go in with their logical rectangle (left, top, right,
// bottom), pixel size and own scale; rect and rects come out in program pixels, rects in the order
// of outputs.
struct LayoutCase {
    const char* what;
    std::vector<OutputGeometry> outputs;
    int scale;
    RECT rect;
    std::vector<RECT> rects;
};

TEST(WlVirtualScreenTest, LayoutInProgramPixels) {
    // In the mixed case B's logical 640..1040 by 0..300 doubles to 1280..2080 by 0..600. A doubles
    // too, though its own scale is 1, so the whole is 2080 by 960.
    const LayoutCase cases[] = {
        {"one output at scale 1",
         {{"A", {0, 0, 1920, 1080}, 1920, 1080, 1}},
         1, {0, 0, 1920, 1080}, {{0, 0, 1920, 1080}}},
        {"a scale 2 output keeps its own pixels",
         {{"A", {0, 0, 1920, 1080}, 3840, 2160, 2}},
         2, {0, 0, 3840, 2160}, {{0, 0, 3840, 2160}}},
        {"mixed scales: the largest one counts for all",
         {{"A", {0, 0, 640, 480}, 640, 480, 1}, {"B", {640, 0, 1040, 300}, 800, 600, 2}},
         2, {0, 0, 2080, 960}, {{0, 0, 1280, 960}, {1280, 0, 2080, 600}}},
        {"an output left of and above the first gives a negative origin",
         {{"A", {0, 0, 800, 600}, 800, 600, 1}, {"B", {-1024, -100, 0, 668}, 1024, 768, 1}},
         1, {-1024, -100, 800, 668}, {{0, 0, 800, 600}, {-1024, -100, 0, 668}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VirtualScreen screen = BuildVirtualScreen(c.outputs);
        EXPECT_EQ(screen.scale, c.scale);
        EXPECT_EQ(screen.rect, c.rect);
        EXPECT_EQ(screen.outputs, c.rects);
    }
}

// The scale the program started with, kept once the output of that scale has gone.
TEST(WlVirtualScreenTest, AGivenScaleHoldsForEveryOutput) {
    // The second argument outranks the output's own scale of 1.
    const VirtualScreen screen = BuildVirtualScreen({{"A", {0, 0, 640, 480}, 640, 480, 1}}, 2);
    EXPECT_EQ(screen.scale, 2);
    EXPECT_EQ(screen.rect, (RECT{0, 0, 1280, 960}));
    EXPECT_EQ(screen.outputs, (std::vector<RECT>{{0, 0, 1280, 960}}));
}

TEST(WlVirtualScreenTest, LogicalPointsRoundDown) {
    VirtualScreen screen;
    screen.scale = 2;
    // Doubling gives 21.5 and 6.5, which lose their fractions.
    EXPECT_EQ(LogicalToVirtual(screen, 10.75, 3.25), (POINT{21, 6}));
    // -0.25 doubles to -0.5 and must become -1; truncation towards zero would give 0.
    EXPECT_EQ(LogicalToVirtual(screen, -0.25, 0), (POINT{-1, 0}));
}

}  // namespace
}  // namespace platform::wayland
