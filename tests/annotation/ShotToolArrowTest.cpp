// The arrow's geometry, its outline while dragged and its fill at the final render.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "annotation/ShotTool_01_DrawArrow.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

std::unique_ptr<CShotTool_01_DrawArrow> Arrow(POINT tail, POINT tip, double s = 2.0) {
    auto arrow = std::make_unique<CShotTool_01_DrawArrow>();
    arrow->m_rcClip = RECT{0, 0, 400, 400};
    arrow->m_crFirst = arrow->m_crSecond = 0x000000FF;
    arrow->SetPenWidth(s);
    arrow->SetStartPoint(tail.x, tail.y);
    arrow->SetEndPoint(tip.x, tip.y);
    return arrow;
}

int LayerAlpha(const CShotTool_01_DrawArrow& a, int x, int y) {
    return AlphaAt(*a.m_pLayer, x - a.m_ptLayer.x, y - a.m_ptLayer.y);
}

TEST(ArrowShape, HorizontalArrowCorners) {
    ArrowShape shape;
    ASSERT_TRUE(ComputeArrowShape(POINT{100, 100}, POINT{200, 100}, 2.0, shape));
    const double a1 = 3.1415926 / 7, a2 = 3.1415926 / 18;
    // Order: tail, Q1, P1, tip, P2, Q2.
    const double x[6] = {100, 200 - 13 * std::cos(a2), 200 - 19 * std::cos(a1),
                         200, 200 - 19 * std::cos(a1), 200 - 13 * std::cos(a2)};
    const double y[6] = {100, 100 - 13 * std::sin(a2), 100 - 19 * std::sin(a1),
                         100, 100 + 19 * std::sin(a1), 100 + 13 * std::sin(a2)};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(shape.x[i], x[i], 1e-9) << i;
        EXPECT_NEAR(shape.y[i], y[i], 1e-9) << i;
    }
    EXPECT_NEAR(shape.x[2], 182.88, 0.005);
    EXPECT_NEAR(shape.y[2], 91.76, 0.005);
    EXPECT_NEAR(shape.y[4], 108.24, 0.005);
}

// The outline runs through the centres of the pixels holding the corners: the barbs at
// (182.88, 91.76) and (182.88, 108.24) are drawn through (182.5, 91.5) and (182.5, 108.5),
// so the one-pixel outline covers rows 91 to 108 and no more (rounding the corners instead
// would move the barbs a row outwards).
TEST(ArrowTool, LiveOutlineGoesThroughThePixelsHoldingTheCorners) {
    auto arrow = Arrow({100, 100}, {200, 100});
    arrow->Render(true);
    ASSERT_FALSE(arrow->IsEmpty());
    EXPECT_EQ(arrow->m_ptLayer, (POINT{100, 91}));
    EXPECT_GT(LayerAlpha(*arrow, 182, 91), 128);   // the upper barb's own pixel
    EXPECT_GT(LayerAlpha(*arrow, 182, 108), 128);  // the lower barb's
    int lowest = 0;
    for (int y = 91; y < 91 + arrow->m_szLayer.cy; ++y)
        for (int x = 100; x < 100 + arrow->m_szLayer.cx; ++x)
            if (LayerAlpha(*arrow, x, y) != 0) lowest = y;
    EXPECT_EQ(lowest, 108);
}

TEST(ArrowShape, TooShortForAHead) {
    ArrowShape shape;
    EXPECT_FALSE(ComputeArrowShape(POINT{0, 0}, POINT{15, 0}, 2.0, shape));
    EXPECT_FALSE(ComputeArrowShape(POINT{0, 0}, POINT{19, 1}, 2.0, shape));  // 19.03
    EXPECT_TRUE(ComputeArrowShape(POINT{0, 0}, POINT{19, 2}, 2.0, shape));   // 19.11
    auto arrow = Arrow({100, 100}, {115, 100});
    arrow->Render(false);
    EXPECT_TRUE(arrow->IsEmpty());
}

TEST(ArrowTool, LiveOutlineThenFilledOnce) {
    auto arrow = Arrow({100, 100}, {200, 100});
    arrow->Render(true);
    ASSERT_FALSE(arrow->IsEmpty());
    // Inside the shaft, away from the outline: empty while dragging.
    EXPECT_EQ(LayerAlpha(*arrow, 150, 100), 0);
    EXPECT_EQ(LayerAlpha(*arrow, 190, 100), 0);
    EXPECT_FALSE(arrow->m_bFinal);

    arrow->Render(false);
    EXPECT_TRUE(arrow->m_bFinal);
    EXPECT_EQ(LayerAlpha(*arrow, 150, 100), 255);
    EXPECT_EQ(LayerAlpha(*arrow, 190, 100), 255);
    EXPECT_EQ(LayerAlpha(*arrow, 183, 92), 255);  // the fill's first pixel below the barb
    EXPECT_LE(arrow->m_ptLayer.x, 100);
    EXPECT_GE(arrow->m_ptLayer.x + arrow->m_szLayer.cx, 201);
    EXPECT_EQ(arrow->m_szLayer.cx, arrow->m_pLayer->GetWidth());

    // A filed arrow never changes again, whatever happens to its end point.
    const CImage* layer = arrow->m_pLayer.get();
    arrow->SetEndPoint(300, 300);
    arrow->Render(false);
    EXPECT_EQ(arrow->m_pLayer.get(), layer);
}

TEST(ArrowTool, GradientHasTheFirstColourAtTheTip) {
    auto arrow = Arrow({100, 100}, {200, 160});
    arrow->m_crSecond = 0x00FF0000;
    arrow->Render(false);
    ASSERT_FALSE(arrow->IsEmpty());
    const Pixel tip = At(*arrow->m_pLayer, 200 - arrow->m_ptLayer.x, 160 - arrow->m_ptLayer.y);
    ASSERT_GT(tip[3], 0);
    EXPECT_EQ(tip, (Pixel{0, 0, tip[3], tip[3]}));  // pure red, premultiplied
    const Pixel tail = At(*arrow->m_pLayer, 100 - arrow->m_ptLayer.x, 100 - arrow->m_ptLayer.y);
    EXPECT_GT(tail[0], tail[2]);  // nearest the second colour, blue
}

}  // namespace
