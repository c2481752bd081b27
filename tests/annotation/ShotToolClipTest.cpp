// End-point clipping of the raster tools: a drag that leaves the selection ends where its
// ray from the start point leaves the rectangle.
#include <gtest/gtest.h>

#include "annotation/ShotTool_02_DrawRectangle.h"

namespace {

struct ClipCase {
    const char* name;
    POINT start;
    RECT clip;
    POINT to;
    POINT expected;
};

const ClipCase kClipCases[] = {
    {"inside is kept", {100, 100}, {0, 0, 400, 400}, {300, 200}, {300, 200}},
    {"leaves through the right edge", {100, 100}, {0, 0, 400, 400}, {500, 300}, {400, 250}},
    {"leaves through the bottom edge", {100, 100}, {0, 0, 400, 400}, {200, 500}, {175, 400}},
    {"leaves through the left edge", {100, 100}, {0, 0, 400, 400}, {-100, 0}, {0, 50}},
    {"straight up past the top", {100, 100}, {0, 50, 400, 400}, {100, 10}, {100, 50}},
    {"straight down past the bottom", {100, 100}, {0, 50, 400, 400}, {100, 900}, {100, 400}},
    {"straight left past the left", {100, 100}, {20, 0, 400, 400}, {5, 100}, {20, 100}},
    {"straight right past the right", {100, 100}, {20, 0, 400, 400}, {405, 100}, {400, 100}},
    {"exactly through the corner", {100, 100}, {0, 0, 400, 400}, {700, 700}, {400, 400}},
    // 1999 / 2000 is within 0.001 of the corner's slope 1: the corner, not (400, 399).
    {"within the corner tolerance", {100, 100}, {0, 0, 400, 400}, {2100, 2099}, {400, 400}},
    // 900 / 901 is 0.0011 off: the right edge.
    {"just outside the tolerance", {100, 100}, {0, 0, 400, 400}, {1001, 1000}, {400, 399}},
    // The selection keeps its last column and row: moving along them stays where it is.
    {"up along the last column", {400, 100}, {0, 0, 400, 400}, {400, 50}, {400, 50}},
    {"left along the last row", {100, 400}, {0, 0, 400, 400}, {50, 400}, {50, 400}},
};

TEST(ShotToolClip, EndPointFollowsTheRay) {
    for (const ClipCase& c : kClipCases) {
        EXPECT_EQ(ClipEndPoint(c.start, c.clip, c.to.x, c.to.y), c.expected) << c.name;
        CShotTool_02_DrawRectangle tool;
        tool.m_rcClip = c.clip;
        tool.SetStartPoint(c.start.x, c.start.y);
        EXPECT_TRUE(tool.SetEndPoint(c.to.x, c.to.y)) << c.name;
        EXPECT_EQ(tool.GetEndPoint(), c.expected) << c.name;
    }
}

TEST(ShotToolClip, ReportsOnlyChanges) {
    CShotTool_02_DrawRectangle tool;
    tool.m_rcClip = RECT{0, 0, 400, 400};
    tool.SetStartPoint(100, 100);
    EXPECT_TRUE(tool.SetEndPoint(500, 300));
    EXPECT_FALSE(tool.SetEndPoint(600, 350));  // the same ray: still (400, 250)
    EXPECT_TRUE(tool.NeedsRender());
    tool.Render(false);
    EXPECT_FALSE(tool.NeedsRender());
}

}  // namespace
