// A drag repaints where the tool was drawn and where it is drawn now, never the whole
// selection.
#include <gtest/gtest.h>

#include "annotation/ShotToolList.h"
#include "annotation/ShotTool_05_DrawCurve.h"
#include "annotation/ShotTool_Image.h"
#include "capture/LiveToolDamage.h"

namespace {

const RECT kSel{100, 100, 1899, 1099};

// Every drawn pixel of the tool's layer lies in one of the rectangles.
::testing::AssertionResult Covers(const std::vector<RECT>& dirty, const CShotTool_Basic& tool) {
    // The cast is unchecked, so only tools derived from ShotTool_Image may be passed in.
    const auto& image = static_cast<const ShotTool_Image&>(tool);
    if (image.IsEmpty()) return ::testing::AssertionSuccess();
    const CImage& layer = *image.m_pLayer;
    for (int y = 0; y < layer.GetHeight(); ++y)
        for (int x = 0; x < layer.GetWidth(); ++x) {
            if (layer.GetPixelAddress(x, y)[3] == 0) continue;
            // Layer pixels count from the layer's own corner, while the dirty rectangles use the
            // coordinates of m_ptLayer, so the offset is added before the test.
            const POINT p{image.m_ptLayer.x + x, image.m_ptLayer.y + y};
            bool in = false;
            for (const RECT& r : dirty) in = in || PtInRect(r, p);
            if (!in)
                return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") left out";
        }
    return ::testing::AssertionSuccess();
}

long long Area(const std::vector<RECT>& rects) {
    long long sum = 0;
    // Widening the width first keeps the product in 64 bits. Overlapping rectangles count twice,
    // which makes the upper bounds checked with this sum stricter.
    for (const RECT& r : rects) sum += (long long)RectWidth(r) * RectHeight(r);
    return sum;
}

// A copy of the tool's layer as it is now, to check the next tick against.
std::unique_ptr<CShotTool_Basic> Snapshot(const CShotTool_Basic& tool) {
    // Replays the tool in a list of its own from its kind, start, pen width and end, then forces a
    // render. That is enough for an arrow, but the points passed on the way to the end are not
    // carried over.
    CShotToolList copy;
    copy.m_nKind = tool.m_nKind;
    copy.BeginTool(tool.m_ptStart, kSel, 0, 0);
    const auto& image = static_cast<const ShotTool_Image&>(tool);
    copy.m_pCurrent->SetPenWidth(image.m_dPenWidth);
    copy.m_pCurrent->SetEndPoint(image.m_ptEnd.x, image.m_ptEnd.y);
    copy.m_pCurrent->Render(true);
    // m_pCurrent is a member, so it has to be moved explicitly; the caller then owns the tool and
    // it outlives the local list.
    return std::move(copy.m_pCurrent);
}

TEST(LiveToolDamage, ASlantedArrowRepaintsStripsAlongItsOldAndNewOutline) {
    CShotToolList list;
    list.m_nKind = TOOL_ARROW;
    ASSERT_TRUE(list.BeginTool(POINT{200, 200}, kSel, 0, 2));
    LiveToolDamage damage;
    std::vector<RECT> dirty;
    list.DragTo(1400, 900);
    list.m_pCurrent->Render(true);
    damage.Collect(list.m_pCurrent.get(), true, dirty);
    EXPECT_TRUE(Covers(dirty, *list.m_pCurrent));
    // The next DragTo changes the tool in place, so its present shape must be copied first.
    const auto before = Snapshot(*list.m_pCurrent);

    dirty.clear();
    list.DragTo(1410, 880);
    list.m_pCurrent->Render(true);
    damage.Collect(list.m_pCurrent.get(), true, dirty);
    // The old outline has to be repainted to erase it, the new one to show it.
    EXPECT_TRUE(Covers(dirty, *before));
    EXPECT_TRUE(Covers(dirty, *list.m_pCurrent));
    const RECT box = LayerArea(*list.m_pCurrent);
    // A slanted line leaves most of its bounding box empty. Repainting the whole box would fail
    // this limit of a quarter.
    EXPECT_LT(Area(dirty) * 4, (long long)RectWidth(box) * RectHeight(box));
    for (const RECT& r : dirty) EXPECT_LE(RectHeight(r), LiveToolDamage::kBandRows);

    dirty.clear();
    damage.Collect(list.m_pCurrent.get(), false, dirty);  // a tick without a change
    EXPECT_TRUE(dirty.empty());
    const auto live = Snapshot(*list.m_pCurrent);
    list.FinishTool(1410, 880);
    // The flag says nothing changed, yet the place of the last drawing must still be reported,
    // because the tool is no longer the live one.
    damage.Collect(list.m_pCurrent.get(), false, dirty);  // filed: its live form goes
    EXPECT_TRUE(Covers(dirty, *live));
}

TEST(LiveToolDamage, RectangleBandsSpanItsWidth) {
    CShotToolList list;
    list.m_nKind = TOOL_RECTANGLE;
    ASSERT_TRUE(list.BeginTool(POINT{200, 205}, kSel, 0, 1));
    list.DragTo(300, 250);
    list.m_pCurrent->Render(true);
    std::vector<RECT> bands;
    // The right and bottom sides are one past the last drawn column 300 and row 250. The outer
    // bands are cut to the drawn rows: 3 in the first, 11 in the last.
    AddDrawnBands(*list.m_pCurrent, bands);
    // Rows 205 to 250 fall in the bands starting at 192, 208, 224 and 240.
    EXPECT_EQ(bands, (std::vector<RECT>{{200, 205, 301, 208},
                                        {200, 208, 301, 224},
                                        {200, 224, 301, 240},
                                        {200, 240, 301, 251}}));
}

TEST(LiveToolDamage, CurveRepaintsOnlyItsNewStrokes) {
    CShotToolList list;
    list.m_nKind = TOOL_CURVE;
    ASSERT_TRUE(list.BeginTool(POINT{400, 400}, kSel, 0, 0));
    LiveToolDamage damage;
    std::vector<RECT> dirty;
    list.DragTo(410, 405);
    // Two drags come before a single Collect, so its one rectangle must hold both strokes.
    list.DragTo(420, 401);
    ASSERT_TRUE(list.m_pCurrent->NeedsRender());
    damage.Collect(list.m_pCurrent.get(), true, dirty);
    ASSERT_EQ(dirty.size(), 1u);
    // Both strokes with their round caps, far smaller than the selection's layer.
    EXPECT_LE(dirty[0].left, 400);
    EXPECT_GE(dirty[0].right, 421);
    EXPECT_LE(dirty[0].top, 400);
    EXPECT_GE(dirty[0].bottom, 406);
    EXPECT_LT(RectWidth(dirty[0]) * RectHeight(dirty[0]), 40 * 20);
    dirty.clear();
    // The flag still says changed, but no stroke was added since the last call, so there is
    // nothing left to report.
    damage.Collect(list.m_pCurrent.get(), true, dirty);
    EXPECT_TRUE(dirty.empty());
}

}  // namespace
