/*
 * Drives OcrSelection with the button and move events a window would send, then checks the lines'
 * selected flags, the select state, the frame rectangle and whether a menu should open. The
 * fixture gives each test its own three stacked lines and its own selection object. A gesture runs
 * from button down, through an optional move, to button up or a cancelled drag, and the lines are
 * passed in by the caller because the flags live in them.
 */
#include <gtest/gtest.h>

#include "kacommon/DpiScale.h"
#include "recognition/OcrSelection.h"
#include "tests/recognition/OcrTestLines.h"

namespace {

std::vector<bool> Selected(const std::vector<OcrLine>& lines) {
    std::vector<bool> out;
    for (const OcrLine& line : lines) out.push_back(line.m_bSelected);
    return out;
}

class OcrSelectionTest : public ::testing::Test {
protected:
    // The scale is a global that outlives a test, and the pixel values expected below are written
    // for 1.0.
    void SetUp() override { g_dDpiScale = 1.0; }
    OcrSelection::Result Click(POINT pt) {
        selection.LButtonDown(lines, pt);
        return selection.LButtonUp(lines, pt, 200, 100);
    }
    // One move is enough to make a drag. The last two arguments of the button-up call are the
    // window's width and height, to which the frame is clipped.
    OcrSelection::Result Drag(POINT from, POINT to) {
        selection.LButtonDown(lines, from);
        selection.MouseMove(to);
        return selection.LButtonUp(lines, to, 200, 100);
    }
    std::vector<OcrLine> lines = ThreeOcrLines();
    OcrSelection selection;
};

TEST_F(OcrSelectionTest, HitTestIncludesLeftTopOnly) {
    EXPECT_EQ(HitOcrLine(lines, POINT{10, 10}), 0);
    EXPECT_EQ(HitOcrLine(lines, POINT{109, 29}), 0);
    EXPECT_EQ(HitOcrLine(lines, POINT{110, 20}), -1);
    // Right and bottom edges are outside the box, so y 30 already belongs to the gap between A and
    // B.
    EXPECT_EQ(HitOcrLine(lines, POINT{50, 30}), -1);
    EXPECT_EQ(HitOcrLine(lines, POINT{50, 40}), 1);
}

TEST_F(OcrSelectionTest, ClickSelectsOnlyThatLineAndOpensTheMenu) {
    // C starts out selected, so the click on B has to clear it and mark it dirty as well.
    lines[2].m_bSelected = true;
    const OcrSelection::Result result = Click(POINT{50, 45});
    EXPECT_TRUE(result.bOpenMenu);
    EXPECT_EQ(Selected(lines), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(lines[1].m_bDirty);
    EXPECT_TRUE(lines[2].m_bDirty);
    EXPECT_EQ(selection.m_nSelectState, OcrSelection::kNone);
}

TEST_F(OcrSelectionTest, ClickOnEmptySpaceDeselectsAndOpensNoMenu) {
    Click(POINT{50, 45});
    const OcrSelection::Result result = Click(POINT{150, 35});
    EXPECT_FALSE(result.bOpenMenu);
    EXPECT_EQ(Selected(lines), (std::vector<bool>{false, false, false}));
}

TEST_F(OcrSelectionTest, DragSelectsTheLinesItTouchesAndFramesTheirUnion) {
    // Dragged upwards and to the left: the corners must be put in order first, giving x 100..120
    // and y 20..95.
    const OcrSelection::Result result = Drag(POINT{120, 95}, POINT{100, 20});
    EXPECT_TRUE(result.bOpenMenu);
    EXPECT_EQ(Selected(lines), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(selection.m_nSelectState, OcrSelection::kShown);
    // Union {10, 10, 110, 90}, 3 pixels larger each side.
    EXPECT_EQ(selection.m_rcSelection, (RECT{7, 7, 113, 93}));
}

TEST_F(OcrSelectionTest, DragOverlapIsStrict) {
    // Ends exactly on A's bottom edge (y 30) and starts on C's top edge (y 70): only B.
    Drag(POINT{50, 30}, POINT{60, 70});
    EXPECT_EQ(Selected(lines), (std::vector<bool>{false, true, false}));
    // Touching B's right edge from outside selects nothing and clears.
    const OcrSelection::Result result = Drag(POINT{110, 35}, POINT{150, 65});
    EXPECT_FALSE(result.bOpenMenu);
    EXPECT_EQ(Selected(lines), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(selection.m_nSelectState, OcrSelection::kNone);
}

TEST_F(OcrSelectionTest, FrameIsClippedToTheWindow) {
    // Grown by 3 the frame would be {-2, -2, 202, 33}, which the 200 by 100 window cuts to the
    // expected rectangle.
    lines[0].m_rcBox = RECT{1, 1, 199, 30};
    Drag(POINT{0, 0}, POINT{50, 20});
    EXPECT_EQ(selection.m_rcSelection, (RECT{0, 0, 200, 33}));
}

TEST_F(OcrSelectionTest, ClickInsideTheFramePicksTheLineUnderThePointer) {
    Drag(POINT{5, 5}, POINT{100, 80});
    ASSERT_EQ(Selected(lines), (std::vector<bool>{true, true, true}));
    const OcrSelection::Result result = Click(POINT{50, 75});
    EXPECT_TRUE(result.bOpenMenu);
    EXPECT_EQ(Selected(lines), (std::vector<bool>{false, false, true}));
}

TEST_F(OcrSelectionTest, RightClickOpensTheMenuInsideTheFrameOnly) {
    // Selects A and B with the frame {7, 7, 113, 63}. The point at y 85 is on C but outside that
    // frame, so it only counts once the selection is cleared.
    Drag(POINT{5, 5}, POINT{100, 50});
    EXPECT_TRUE(selection.RButtonUp(lines, POINT{50, 20}).bOpenMenu);
    EXPECT_FALSE(selection.RButtonUp(lines, POINT{50, 85}).bOpenMenu);
    EXPECT_EQ(Selected(lines), (std::vector<bool>{true, true, false}));
    selection.ClearSelection(lines);
    EXPECT_TRUE(selection.RButtonUp(lines, POINT{50, 85}).bOpenMenu);
    EXPECT_EQ(Selected(lines), (std::vector<bool>{false, false, true}));
}

TEST_F(OcrSelectionTest, LeavingDuringADragSelectsWithoutAMenu) {
    selection.LButtonDown(lines, POINT{20, 15});
    EXPECT_TRUE(selection.MouseMove(POINT{30, 45}));
    // The pointer has not moved since the last call, so nothing changed.
    EXPECT_FALSE(selection.MouseMove(POINT{30, 45}));
    const OcrSelection::Result result = selection.CancelDrag(lines, 200, 100);
    EXPECT_FALSE(result.bOpenMenu);
    EXPECT_EQ(Selected(lines), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(selection.m_nSelectState, OcrSelection::kShown);
}

TEST_F(OcrSelectionTest, NoLinesNoSelection) {
    lines.clear();
    selection.LButtonDown(lines, POINT{5, 5});
    EXPECT_EQ(selection.m_nSelectState, OcrSelection::kNone);
    EXPECT_FALSE(selection.LButtonUp(lines, POINT{5, 5}, 200, 100).bOpenMenu);
}

}  // namespace
