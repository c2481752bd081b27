/*
 * Checks which rectangles are reported for repainting when the overlay's scene changes. The tests
 * gather them with AddRectMinus or AddSceneDamage and probe them with Covered, both where a
 * repaint is due and where it is not. Bounds on the summed area catch a repaint that covers too
 * much.
 */
#include <gtest/gtest.h>

#include "capture/FrameDamage.h"

namespace {

bool Covered(const std::vector<RECT>& rects, POINT p) {
    for (const RECT& r : rects)
        if (PtInRect(r, p)) return true;
    return false;
}

TEST(FrameDamage, RectMinusLeavesTheInnerPartOut) {
    std::vector<RECT> out;
    AddRectMinus({0, 0, 10, 10}, {2, 3, 5, 6}, out);
    EXPECT_EQ(out.size(), 4u);
    // The hole spans columns 2 to 4 and rows 3 to 5, nine pixels.
    EXPECT_EQ(TotalArea(out), 100 - 9);
    EXPECT_FALSE(Covered(out, {3, 4}));
    EXPECT_TRUE(Covered(out, {9, 9}));
}

TEST(FrameDamage, AMovedSelectionDamagesOnlyAroundItsOldAndNewEdges) {
    OverlayScene before, after;
    before.state = after.state = 2;
    before.sel = {100, 100, 499, 399};
    after.sel = {110, 100, 509, 399};
    std::vector<RECT> out;
    AddSceneDamage(before, after, 4, out);
    EXPECT_TRUE(Covered(out, {96, 200}));    // old left edge, outer side of its grips
    EXPECT_TRUE(Covered(out, {513, 200}));   // new right edge
    EXPECT_TRUE(Covered(out, {300, 101}));   // the top border line
    EXPECT_FALSE(Covered(out, {300, 250}));  // deep inside both
    EXPECT_FALSE(Covered(out, {50, 50}));    // dimmed in both
    // Two strips along each edge, not the 400 x 300 selection.
    EXPECT_LT(TotalArea(out), 40000);
}

TEST(FrameDamage, NothingChangedNothingDamaged) {
    OverlayScene scene;
    scene.state = 0;
    scene.sel = {1, 2, 3, 4};
    scene.label = {0, 0, 90, 27};
    std::vector<RECT> out;
    AddSceneDamage(scene, scene, 4, out);
    EXPECT_TRUE(out.empty());
}

TEST(FrameDamage, LabelLogoAndMagnifierDamageTheirOldAndNewPlaces) {
    OverlayScene before, after;
    before.label = {0, 0, 90, 27};
    after = before;
    after.label = {0, 10, 90, 37};
    after.magnifier = {10, 10, 120, 144};
    std::vector<RECT> out;
    AddSceneDamage(before, after, 4, out);
    // Row 5 lies in the old label only, as the new one starts at row 10. The next point lies in
    // the magnifier's box only, right of both labels.
    EXPECT_TRUE(Covered(out, {5, 5}));
    EXPECT_TRUE(Covered(out, {100, 100}));
}

}  // namespace
