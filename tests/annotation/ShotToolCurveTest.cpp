// The freehand curve: strokes composited as the pointer moves, clipped to the selection.
#include <gtest/gtest.h>

#include <memory>

#include "annotation/ShotTool_05_DrawCurve.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

std::unique_ptr<CShotTool_05_DrawCurve> Curve(RECT clip, POINT start, double width) {
    auto curve = std::make_unique<CShotTool_05_DrawCurve>();
    curve->m_rcClip = clip;
    curve->m_crFirst = 0x000000FF;
    curve->m_crSecond = 0x00FF0000;  // never used: the curve has one colour
    curve->SetPenWidth(width);
    curve->SetStartPoint(start.x, start.y);
    return curve;
}

TEST(CurveTool, StartSetsAllThreePoints) {
    auto curve = Curve(RECT{0, 0, 99, 99}, {7, 8}, 1.0);
    EXPECT_EQ(curve->m_ptEnd, (POINT{7, 8}));
    EXPECT_EQ(curve->m_ptRendered, (POINT{7, 8}));
    EXPECT_FALSE(curve->SetEndPoint(7, 8));  // no movement: no stroke, no layer
    EXPECT_FALSE(curve->NeedsRender());
    EXPECT_TRUE(curve->IsEmpty());
}

TEST(CurveTool, StrokesWithRoundJointInTheFirstColour) {
    auto curve = Curve(RECT{10, 20, 109, 99}, {50, 50}, 8.0);
    EXPECT_TRUE(curve->SetEndPoint(60, 50));
    EXPECT_TRUE(curve->SetEndPoint(60, 60));
    ASSERT_FALSE(curve->IsEmpty());
    EXPECT_EQ(curve->m_ptLayer, (POINT{10, 20}));
    EXPECT_EQ(curve->m_szLayer, (SIZE{100, 80}));
    const CImage& layer = *curve->m_pLayer;
    const auto at = [&](int x, int y) { return At(layer, x - 10, y - 20); };
    EXPECT_EQ(at(60, 50), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(55, 50), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(60, 55), (Pixel{0, 0, 255, 255}));
    // The joint is a disc of radius 4 around (60.5, 50.5), not a square corner.
    EXPECT_EQ(at(62, 48)[3], 255);
    EXPECT_EQ(at(64, 46)[3], 0);  // inside the square corner, outside the disc
    EXPECT_EQ(at(40, 50)[3], 0);

    EXPECT_TRUE(curve->NeedsRender());
    EXPECT_FALSE(curve->NeedsRender());  // cleared by the look
    EXPECT_FALSE(curve->SetEndPoint(60, 60));
    EXPECT_FALSE(curve->NeedsRender());
}

TEST(CurveTool, StrokesLeavingAndReenteringTheSelection) {
    auto curve = Curve(RECT{0, 0, 39, 39}, {20, 20}, 1.0);
    EXPECT_TRUE(curve->SetEndPoint(50, 20));   // crosses the right edge: drawn up to it
    EXPECT_FALSE(curve->SetEndPoint(50, 30));  // entirely outside: skipped
    EXPECT_EQ(curve->m_ptRendered, (POINT{50, 30}));
    EXPECT_TRUE(curve->SetEndPoint(30, 30));  // comes back from the last outside position
    const CImage& layer = *curve->m_pLayer;
    EXPECT_EQ(layer.GetWidth(), 40);
    EXPECT_EQ(AlphaAt(layer, 39, 20), 255);
    EXPECT_EQ(AlphaAt(layer, 39, 30), 255);
    EXPECT_EQ(AlphaAt(layer, 35, 30), 255);
    // Not from (50, 20) to (30, 30), which would cross (39, 25).
    for (int y = 21; y < 30; ++y) EXPECT_EQ(AlphaAt(layer, 39, y), 0) << y;
}

TEST(CurveTool, DragEntirelyOutsideDrawsNothing) {
    auto curve = Curve(RECT{0, 0, 39, 39}, {50, 50}, 4.0);
    EXPECT_FALSE(curve->SetEndPoint(60, 50));
    EXPECT_FALSE(curve->SetEndPoint(60, 70));
    EXPECT_TRUE(curve->IsEmpty());
    EXPECT_FALSE(curve->NeedsRender());
}

}  // namespace
