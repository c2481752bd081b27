// The annotation list: creating, filing, undo, line snapping and the finished picture.
#include <gtest/gtest.h>

#include "annotation/FinishedPicture.h"
#include "annotation/ShotToolList.h"
#include "annotation/ShotTool_AddText.h"
#include "annotation/ShotTool_Image.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

const RECT kSel{0, 0, 99, 99};

// One press, drag and release with the list's current kind.
void Stroke(CShotToolList& list, POINT from, POINT to, int level = 0) {
    list.BeginTool(from, kSel, 0, level);
    list.DragTo(to.x, to.y);
    list.FinishTool(to.x, to.y);
}

void Line(CShotToolList& list, POINT from, POINT to) {
    list.m_nKind = TOOL_LINE;
    Stroke(list, from, to);
}

TEST(ShotToolList, FreshListIsIdleUntilAKindIsChosen) {
    CShotToolList list;
    EXPECT_TRUE(list.IsIdle());
    list.m_nKind = TOOL_RECTANGLE;
    EXPECT_FALSE(list.IsIdle());
    list.m_nKind = TOOL_NONE;
    list.CreateTool(POINT{5, 5}, kSel);
    EXPECT_EQ(list.m_pCurrent, nullptr);  // no tool chosen: nothing made
}

TEST(ShotToolList, CreatesTheToolOfTheKindOnce) {
    CShotToolList list;
    list.m_nKind = TOOL_ARROW;
    ASSERT_TRUE(list.BeginTool(POINT{5, 6}, kSel, 3, 1));
    const CShotTool_Basic* first = list.m_pCurrent.get();
    EXPECT_EQ(first->m_nKind, TOOL_ARROW);
    EXPECT_EQ(first->m_ptStart, (POINT{5, 6}));
    EXPECT_EQ(first->m_rcClip, kSel);
    EXPECT_EQ(first->m_crFirst, 0x00000000u);
    EXPECT_EQ(first->m_crSecond, 0x00999999u);  // the arrow's own swatch 3
    EXPECT_DOUBLE_EQ(static_cast<const ShotTool_Image*>(first)->m_dPenWidth, 2.0);
    EXPECT_FALSE(list.BeginTool(POINT{50, 50}, kSel, 0, 0));
    EXPECT_EQ(list.m_pCurrent.get(), first);
    EXPECT_FALSE(list.IsIdle());
}

TEST(ShotToolList, RectangleClickFilesNothingLineClickFilesADot) {
    CShotToolList list;
    list.m_nKind = TOOL_RECTANGLE;
    list.BeginTool(POINT{30, 30}, kSel, 0, 0);
    list.FinishTool(30, 30);
    EXPECT_TRUE(list.m_tools.empty());
    EXPECT_EQ(list.m_pCurrent, nullptr);
    EXPECT_FALSE(list.m_bModified);

    Line(list, {30, 30}, {30, 30});
    ASSERT_EQ(list.m_tools.size(), 1u);
    EXPECT_TRUE(list.m_bModified);
    EXPECT_FALSE(list.m_tools[0]->IsEmpty());
}

TEST(ShotToolList, UndoRemovesTheNewestFiledOnly) {
    CShotToolList list;
    EXPECT_FALSE(list.Undo());
    list.m_nKind = TOOL_RECTANGLE;
    for (int i = 0; i < 10; ++i) Stroke(list, {i, i}, {i + 20, i + 10});
    ASSERT_EQ(list.m_tools.size(), 10u);
    list.BeginTool(POINT{60, 60}, kSel, 0, 0);  // being drawn: undo leaves it alone
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.Undo());
    ASSERT_EQ(list.m_tools.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(list.m_tools[i]->m_ptStart, (POINT{i, i}));
    EXPECT_NE(list.m_pCurrent, nullptr);
}

// The picture a user would copy: the selection kSel of a grey screen with the list's
// filed annotations.
CImage Finished(const CShotToolList& list) {
    const CImage screen = MakeImage(100, 100, Pixel{90, 90, 90, 255});
    CImage out;
    ComposeFinishedPicture(screen, kSel, list, out);
    return out;
}

bool SamePixels(const CImage& a, const CImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (At(a, x, y) != At(b, x, y)) return false;
    return true;
}

TEST(ShotToolList, RedoFilesAgainWhatUndoRemovedNewestFirst) {
    CShotToolList list;
    EXPECT_FALSE(list.Redo(kSel));
    list.m_nKind = TOOL_ARROW;
    Stroke(list, {10, 10}, {60, 40}, 2);
    list.m_nKind = TOOL_CURVE;
    Stroke(list, {20, 70}, {80, 20}, 1);
    const CImage both = Finished(list);
    const CShotTool_Basic* curve = list.m_tools[1].get();

    ASSERT_TRUE(list.Undo());
    const CImage arrowOnly = Finished(list);
    ASSERT_FALSE(SamePixels(both, arrowOnly)) << "the curve shows";
    ASSERT_TRUE(list.Undo());
    EXPECT_FALSE(list.Undo());

    EXPECT_TRUE(list.Redo(kSel));  // the arrow first: it was undone last
    EXPECT_TRUE(SamePixels(Finished(list), arrowOnly));
    EXPECT_TRUE(list.Redo(kSel));
    EXPECT_EQ(list.m_tools[1].get(), curve) << "the same annotation, layer and all";
    EXPECT_TRUE(SamePixels(Finished(list), both));
    EXPECT_FALSE(list.Redo(kSel));
}

TEST(ShotToolList, ANewAnnotationOrAMovedSelectionForgetsWhatWasUndone) {
    CShotToolList list;
    list.m_nKind = TOOL_RECTANGLE;
    Stroke(list, {10, 10}, {30, 30});
    Stroke(list, {40, 40}, {60, 60});
    list.Undo();
    list.BeginTool(POINT{70, 70}, kSel, 0, 0);  // only being drawn: the redo is still there
    EXPECT_TRUE(list.Redo(kSel));
    list.FinishTool(90, 90);
    ASSERT_EQ(list.m_tools.size(), 3u);
    list.Undo();
    Stroke(list, {5, 50}, {25, 70});  // filed: the undone one is gone
    EXPECT_FALSE(list.Redo(kSel));
    EXPECT_EQ(list.m_tools.size(), 3u);

    // A text filed by CommitText counts as new too.
    list.Undo();
    list.m_nKind = TOOL_TEXT;
    list.CreateTool(POINT{10, 80}, kSel);
    list.CurrentText()->m_strText = L"A";
    list.CommitText();
    EXPECT_FALSE(list.Redo(kSel));

    // Everything undone, and the selection moved meanwhile (the list was idle again).
    while (list.Undo()) {
    }
    EXPECT_FALSE(list.Redo(RECT{1, 0, 100, 99}));
    EXPECT_FALSE(list.Redo(kSel)) << "dropped, not kept for the old place";
    EXPECT_TRUE(list.m_tools.empty());
}

TEST(ShotToolList, LineEndsSnapWithinFivePixels) {
    CShotToolList list;
    Line(list, {10, 10}, {50, 10});
    EXPECT_EQ(list.SnapToLineEnds(54, 10), (POINT{50, 10}));  // 4 pixels
    EXPECT_EQ(list.SnapToLineEnds(55, 10), (POINT{55, 10}));  // 5 pixels: not strictly less
    EXPECT_EQ(list.SnapToLineEnds(13, 13), (POINT{10, 10}));  // 4.24 from the start
    list.m_dDpiScale = 1.25;                                  // 6.25 pixels
    EXPECT_EQ(list.SnapToLineEnds(56, 10), (POINT{50, 10}));

    // A new line started 4 pixels off starts exactly at the end; its release snaps too.
    list.m_dDpiScale = 1.0;
    Line(list, {54, 10}, {80, 42});
    ASSERT_EQ(list.m_tools.size(), 2u);
    EXPECT_EQ(list.m_tools[1]->m_ptStart, (POINT{50, 10}));
    Line(list, {80, 80}, {83, 45});
    EXPECT_EQ(list.m_tools[2]->GetEndPoint(), (POINT{80, 42}));
}

TEST(ShotToolList, FirstFiledLineWinsStartBeforeEnd) {
    CShotToolList list;
    Line(list, {20, 20}, {60, 20});  // filed first: its start is 4.47 from (24, 22)
    Line(list, {26, 23}, {60, 60});  // its start is 2.24 away, but it came later
    EXPECT_EQ(list.SnapToLineEnds(24, 22), (POINT{20, 20}));
    CShotToolList other;
    Line(other, {20, 20}, {22, 22});  // start and end both within reach of (21, 21)
    EXPECT_EQ(other.SnapToLineEnds(21, 21), (POINT{20, 20}));
    // Other kinds never snap.
    CShotToolList rects;
    rects.m_nKind = TOOL_RECTANGLE;
    Stroke(rects, {20, 20}, {60, 60});
    EXPECT_EQ(rects.SnapToLineEnds(21, 21), (POINT{21, 21}));
}

TEST(FinishedPicture, ScreenThenFiledToolsOpaque) {
    CImage screen = MakeImage(8, 6, Pixel{10, 20, 30, 0});
    Put(screen, 3, 2, Pixel{1, 2, 3, 4});
    CShotToolList list;
    list.m_nKind = TOOL_RECTANGLE;
    const RECT sel{2, 1, 6, 4};  // 5 x 4 from (2, 1)
    list.BeginTool(POINT{3, 2}, sel, 0, 0);
    list.m_pCurrent->m_crSecond = list.m_pCurrent->m_crFirst;
    list.DragTo(4, 3);
    list.FinishTool(4, 3);
    list.BeginTool(POINT{5, 3}, sel, 0, 0);  // being drawn: not in the picture
    list.DragTo(6, 4);
    list.m_pCurrent->Render(true);

    CImage out;
    ComposeFinishedPicture(screen, sel, list, out);
    ASSERT_EQ(out.GetWidth(), 5);
    ASSERT_EQ(out.GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool annotated = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(At(out, x, y), annotated ? (Pixel{0, 0, 255, 255}) : (Pixel{10, 20, 30, 255}))
                << x << "," << y;
        }
}

TEST(FinishedPicture, PartOutsideTheScreenStaysBlack) {
    CImage screen = MakeImage(4, 4, Pixel{9, 9, 9, 255});
    CShotToolList list;
    CImage out;
    ComposeFinishedPicture(screen, RECT{2, 2, 5, 5}, list, out);
    ASSERT_EQ(out.GetWidth(), 4);
    EXPECT_EQ(At(out, 1, 1), (Pixel{9, 9, 9, 255}));
    EXPECT_EQ(At(out, 2, 2), (Pixel{0, 0, 0, 255}));
}

}  // namespace
