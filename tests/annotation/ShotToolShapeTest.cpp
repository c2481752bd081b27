// The layers of the rectangle, ellipse and line tools.
#include <gtest/gtest.h>

#include <memory>

#include "annotation/ShotToolPalette.h"
#include "annotation/ShotTool_02_DrawRectangle.h"
#include "annotation/ShotTool_03_DrawEllipse.h"
#include "annotation/ShotTool_04_DrawLine.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

// A tool dragged from start to end inside a large selection, rendered in final form.
template <class Tool>
std::unique_ptr<Tool> Drawn(POINT start, POINT end, double width, COLORREF colour = 0x000000FF) {
    // Gives the tool its clip, colours, width and both points before Render, which builds the
    // layer from them. The false asks for the final form, where the list tests pass true for a
    // shape still being dragged.
    auto tool = std::make_unique<Tool>();
    tool->m_rcClip = RECT{0, 0, 200, 200};
    // Equal colours make the gradient flat, so a test can compare whole pixels. 0x000000FF is red
    // and reads back as {0, 0, 255, 255}, since pixels are in blue, green, red, alpha order.
    tool->m_crFirst = tool->m_crSecond = colour;
    tool->SetPenWidth(width);
    tool->SetStartPoint(start.x, start.y);
    tool->SetEndPoint(end.x, end.y);
    tool->Render(false);
    return tool;
}

TEST(RectangleTool, ThinFrameIsARingOfTwelvePixels) {
    // Dragged up and to the left, so the layer must start at the smaller corner and not at the
    // press. Both ends count: 10 to 13 is 4 pixels, and the ring is 16 - 4 = 12.
    auto tool = Drawn<CShotTool_02_DrawRectangle>({13, 13}, {10, 10}, 1.0);
    ASSERT_FALSE(tool->IsEmpty());
    EXPECT_EQ(tool->m_ptLayer, (POINT{10, 10}));
    EXPECT_EQ(tool->m_szLayer, (SIZE{4, 4}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool ring = x == 0 || y == 0 || x == 3 || y == 3;
            EXPECT_EQ(At(*tool->m_pLayer, x, y),
                      ring ? (Pixel{0, 0, 255, 255}) : (Pixel{0, 0, 0, 0}))
                << x << "," << y;
        }
}

TEST(RectangleTool, ThickFrameThatMeetsItselfIsFilled) {
    // The box is 8 x 3 pixels, so a frame 8 wide leaves no hole. The layer keeps the size of the
    // box: the stroke grows inwards only.
    auto tool = Drawn<CShotTool_02_DrawRectangle>({10, 10}, {17, 12}, 8.0);
    ASSERT_FALSE(tool->IsEmpty());
    EXPECT_EQ(tool->m_szLayer, (SIZE{8, 3}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(AlphaAt(*tool->m_pLayer, x, y), 255);
}

TEST(RectangleTool, ScaledThinnestWidthStrokesOnePixel) {
    const double width = GetToolPenWidth(TOOL_RECTANGLE, 0, 1.25);
    EXPECT_DOUBLE_EQ(width, 1.25);
    auto tool = Drawn<CShotTool_02_DrawRectangle>({0, 0}, {5, 5}, width);
    EXPECT_EQ(AlphaAt(*tool->m_pLayer, 0, 2), 255);
    // A clear second column shows that 1.25 is drawn as one whole pixel, with no faint neighbour.
    EXPECT_EQ(AlphaAt(*tool->m_pLayer, 1, 2), 0);
}

TEST(RectangleTool, GradientStartsAtTheFirstCorner) {
    auto tool = std::make_unique<CShotTool_02_DrawRectangle>();
    tool->m_rcClip = RECT{0, 0, 200, 200};
    tool->m_crFirst = 0x000000FF;
    tool->m_crSecond = 0x00FF0000;
    tool->SetStartPoint(0, 0);
    tool->SetEndPoint(9, 9);
    tool->Render(false);
    EXPECT_EQ(At(*tool->m_pLayer, 0, 0), (Pixel{0, 0, 255, 255}));
    const Pixel far = At(*tool->m_pLayer, 9, 9);
    // Index 0 is blue and 2 is red. Only a ratio is checked, so the far corner need not reach the
    // second colour exactly.
    EXPECT_GT(far[0], 4 * far[2]);  // mostly the second colour, blue
}

TEST(ShapeTools, DegenerateDragsHaveNoLayer) {
    EXPECT_TRUE((Drawn<CShotTool_02_DrawRectangle>({30, 30}, {30, 30}, 1.0)->IsEmpty()));
    // An ellipse needs an extent in both directions; one pixel each way, as in the last case, is
    // enough.
    EXPECT_TRUE((Drawn<CShotTool_03_DrawEllipse>({0, 0}, {0, 40}, 1.0)->IsEmpty()));
    EXPECT_TRUE((Drawn<CShotTool_03_DrawEllipse>({0, 0}, {40, 0}, 1.0)->IsEmpty()));
    EXPECT_FALSE((Drawn<CShotTool_03_DrawEllipse>({0, 0}, {1, 1}, 1.0)->IsEmpty()));
}

TEST(EllipseTool, OutlineIsInscribedInTheDraggedBox) {
    auto tool = Drawn<CShotTool_03_DrawEllipse>({50, 40}, {10, 10}, 4.0);
    ASSERT_FALSE(tool->IsEmpty());
    EXPECT_EQ(tool->m_ptLayer, (POINT{10, 10}));
    // 50 - 10 + 1 = 41 and 40 - 10 + 1 = 31: the pen adds nothing outside the box.
    EXPECT_EQ(tool->m_szLayer, (SIZE{41, 31}));
    EXPECT_EQ(AlphaAt(*tool->m_pLayer, 0, 0), 0);     // corner outside the ellipse
    EXPECT_EQ(AlphaAt(*tool->m_pLayer, 20, 15), 0);   // centre inside the ring
    EXPECT_EQ(AlphaAt(*tool->m_pLayer, 1, 15), 255);  // on the ring, left middle
}

TEST(LineTool, ClickGivesADot) {
    auto thin = Drawn<CShotTool_04_DrawLine>({20, 20}, {20, 20}, 1.0);
    ASSERT_FALSE(thin->IsEmpty());
    EXPECT_EQ(thin->m_ptLayer, (POINT{20, 20}));
    EXPECT_EQ(thin->m_szLayer, (SIZE{1, 1}));
    EXPECT_EQ(At(*thin->m_pLayer, 0, 0), (Pixel{0, 0, 255, 255}));

    auto thick = Drawn<CShotTool_04_DrawLine>({20, 20}, {20, 20}, 8.0);
    ASSERT_FALSE(thick->IsEmpty());
    const CImage& dot = *thick->m_pLayer;
    // Layer coordinates are picture coordinates less m_ptLayer. The click is looked up that way
    // because a thick dot's layer starts above and to the left of it.
    EXPECT_EQ(AlphaAt(dot, 20 - thick->m_ptLayer.x, 20 - thick->m_ptLayer.y), 255);
    EXPECT_EQ(AlphaAt(dot, 0, 0), 0);
    EXPECT_EQ(AlphaAt(dot, dot.GetWidth() - 1, dot.GetHeight() - 1), 0);
}

TEST(LineTool, LayerComesFromTheMaskAndReachesPastTheEnds) {
    auto tool = Drawn<CShotTool_04_DrawLine>({10, 10}, {30, 10}, 4.0);
    ASSERT_FALSE(tool->IsEmpty());
    EXPECT_LT(tool->m_ptLayer.x, 10);
    // The sum is the first column after the layer. A layer ending at x = 30 would give 31, so more
    // than 31 means the pen reaches past the end point.
    EXPECT_GT(tool->m_ptLayer.x + tool->m_szLayer.cx, 31);
    EXPECT_EQ(tool->m_szLayer.cx, tool->m_pLayer->GetWidth());
    EXPECT_EQ(AlphaAt(*tool->m_pLayer, 20 - tool->m_ptLayer.x, 10 - tool->m_ptLayer.y), 255);
}

}  // namespace
