// A drag repaints where the tool was and where it is, never the whole selection.
#include <gtest/gtest.h>

#include "annotation/ShotToolList.h"
#include "annotation/ShotTool_05_DrawCurve.h"
#include "capture/LiveToolDamage.h"

namespace {

const RECT kSel{100, 100, 899, 699};

TEST(LiveToolDamage, RectangleDragRepaintsItsOldAndNewBox) {
    CShotToolList list;
    list.m_nKind = TOOL_RECTANGLE;
    ASSERT_TRUE(list.BeginTool(POINT{200, 200}, kSel, 0, 1));
    LiveToolDamage damage;
    std::vector<RECT> dirty;
    list.DragTo(300, 250);
    list.m_pCurrent->Render(true);
    damage.Collect(list.m_pCurrent.get(), true, dirty);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0], (RECT{200, 200, 301, 251}));

    dirty.clear();
    list.DragTo(260, 320);
    list.m_pCurrent->Render(true);
    damage.Collect(list.m_pCurrent.get(), true, dirty);
    EXPECT_EQ(dirty, (std::vector<RECT>{{200, 200, 301, 251}, {200, 200, 261, 321}}));

    dirty.clear();
    damage.Collect(list.m_pCurrent.get(), false, dirty);  // a tick without a change
    EXPECT_TRUE(dirty.empty());

    list.FinishTool(260, 320);
    damage.Collect(list.m_pCurrent.get(), false, dirty);  // filed: its place once more
    EXPECT_EQ(dirty, (std::vector<RECT>{{200, 200, 261, 321}}));
}

TEST(LiveToolDamage, CurveRepaintsOnlyItsNewStrokes) {
    CShotToolList list;
    list.m_nKind = TOOL_CURVE;
    ASSERT_TRUE(list.BeginTool(POINT{400, 400}, kSel, 0, 0));
    LiveToolDamage damage;
    std::vector<RECT> dirty;
    list.DragTo(410, 405);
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
    damage.Collect(list.m_pCurrent.get(), true, dirty);
    EXPECT_TRUE(dirty.empty());
}

}  // namespace
