// The selection's state machine as the overlay drives it, without a window.
#include <gtest/gtest.h>

#include "capture/SelectionLayout.h"
#include "capture/SelectionState.h"

namespace {

using platform::CursorId;

// The overlay's part of the protocol: a layout after every change, cursors recorded.
class TestSelection : public CSelectionState {
public:
    TestSelection(int width = 1280, int height = 800) {
        InitSelection(width, height, width, height);
    }
    void Fix(const RECT& sel) {
        m_nState = SEL_FIXED;
        m_rcSel = sel;
        Relayout();
    }
    int relayouts = 0;
    std::vector<CursorId> cursors;

protected:
    void Relayout() override {
        ++relayouts;
        SelectionGeometry geometry;
        LayoutSelection(m_rcSel, SelectionMetrics{}, geometry);
        std::copy(std::begin(geometry.m_rcGripHit), std::end(geometry.m_rcGripHit), m_rcGripHit);
    }
    void ChangeCursor(CursorId cursor) override { cursors.push_back(cursor); }
};

WindowRectEntry Entry(RECT r) {
    WindowRectEntry e;
    e.rc = r;
    return e;
}

TEST(Selection, StartsInTheMiddleOfThePrimaryScreen) {
    CSelectionState s;
    s.InitSelection(3840, 1080, 1920, 1080);
    EXPECT_EQ(s.m_rcSel, (RECT{480, 270, 1440, 810}));
    EXPECT_EQ(s.m_nState, SEL_AUTO);
}

TEST(PickRule, TheSmallestRectangleUnderThePointerWinsAndTheFrontOneAmongEqualSizes) {
    const std::vector<WindowRectEntry> rects = {
        Entry({0, 0, 1279, 799}),      // the virtual screen
        Entry({100, 100, 499, 399}),   // a window in front
        Entry({300, 200, 699, 499}),   // one of the same size behind it
        Entry({120, 130, 199, 159}),   // a control of the front window
        Entry({100, 100, 1279, 799}),  // a large window behind all
    };
    struct Case {
        POINT p;
        RECT expected;
    } cases[] = {
        {{150, 140}, {120, 130, 199, 159}},  // the control inside its window
        {{199, 159}, {100, 100, 499, 399}},  // the control's last pixel is not in it
        {{350, 250}, {100, 100, 499, 399}},  // equal sizes: the front window
        {{600, 450}, {300, 200, 699, 499}}, {{1000, 700}, {100, 100, 1279, 799}},
        {{50, 50}, {0, 0, 1279, 799}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(PickWindowRect(rects, c.p), c.expected);
        TestSelection s;
        s.FollowWindowAt(rects, c.p);
        EXPECT_EQ(s.m_rcSel, c.expected);
    }
}

TEST(PickRule, FollowingTheSameWindowLaysOutOnlyOnce) {
    const std::vector<WindowRectEntry> rects = {Entry({0, 0, 1279, 799}), Entry({10, 10, 99, 99})};
    TestSelection s;
    s.FollowWindowAt(rects, {20, 20});
    s.FollowWindowAt(rects, {30, 30});
    EXPECT_EQ(s.relayouts, 1);
}

TEST(Drag, AClickOrADragUnderFivePixelsSelectsTheWindowUnderThePress) {
    const RECT window{100, 100, 499, 399};
    struct Case {
        POINT to;
        RECT expected;
    } cases[] = {
        {{200, 200}, window},                // a click
        {{204, 300}, window},                // 4 pixels wide
        {{300, 196}, window},                // 4 pixels high, upwards
        {{205, 205}, {200, 200, 205, 205}},  // 5 by 5 keeps the dragged rectangle
        {{150, 120}, {150, 120, 200, 200}},  // up and left
    };
    for (const Case& c : cases) {
        TestSelection s;
        s.m_rcSel = window;
        s.BeginSelectionDrag({200, 200});
        EXPECT_EQ(s.m_nState, SEL_DRAGGING);
        EXPECT_EQ(s.m_rcSel, (RECT{200, 200, 200, 200}));
        s.SetSelFromDrag(c.to.x, c.to.y);
        s.EndSelectionDrag();
        EXPECT_EQ(s.m_nState, SEL_FIXED);
        EXPECT_EQ(s.m_rcSel, c.expected) << c.to.x << "," << c.to.y;
    }
}

TEST(Drag, SetSelFromDragReportsOnlyChanges) {
    TestSelection s;
    s.BeginSelectionDrag({10, 10});
    EXPECT_TRUE(s.SetSelFromDrag(20, 30));
    EXPECT_FALSE(s.SetSelFromDrag(20, 30));
}

TEST(Grips, TheTopLeftGripDraggedPastTheRightEdgeBecomesTheTopRightOne) {
    TestSelection s;
    s.Fix({100, 100, 300, 200});
    ASSERT_TRUE(s.BeginGripDrag({101, 99}));
    EXPECT_TRUE(s.m_bGripTL && s.m_bGripLeft && s.m_bGripTop);
    s.DragSelection(350, 99);
    EXPECT_EQ(s.m_rcSel, (RECT{300, 100, 350, 200}));
    EXPECT_TRUE(s.m_bGripTR);
    EXPECT_FALSE(s.m_bGripTL);
    EXPECT_TRUE(s.m_bGripRight && !s.m_bGripLeft);
    EXPECT_EQ(s.cursors, std::vector<CursorId>{CursorId::SizeNESW});
    // The pointer now holds the right side.
    s.DragSelection(360, 99);
    EXPECT_EQ(s.m_rcSel, (RECT{300, 100, 360, 200}));
}

TEST(Grips, CrossingBothSidesHandsOverToTheOppositeCornerWithTheSameCursor) {
    TestSelection s;
    s.Fix({100, 100, 300, 200});
    ASSERT_TRUE(s.BeginGripDrag({100, 100}));
    s.DragSelection(400, 250);
    EXPECT_EQ(s.m_rcSel, (RECT{300, 200, 400, 250}));
    EXPECT_TRUE(s.m_bGripBR);
    EXPECT_TRUE(s.cursors.empty());  // still the north-west/south-east diagonal
    s.ClearDragFlags();
    // Bottom-left dragged above the top: it becomes the top-left grip.
    ASSERT_TRUE(s.BeginGripDrag({300, 250}));
    EXPECT_TRUE(s.m_bGripBL);
    s.DragSelection(310, 150);
    EXPECT_EQ(s.m_rcSel, (RECT{310, 150, 400, 200}));
    EXPECT_TRUE(s.m_bGripTL);
    EXPECT_EQ(s.cursors, std::vector<CursorId>{CursorId::SizeNWSE});
}

TEST(Grips, AnEdgeGripMovesOneSideAndSwapsPastTheOtherOne) {
    TestSelection s;
    s.Fix({100, 100, 300, 200});
    ASSERT_TRUE(s.BeginGripDrag({300, 150}));  // right middle
    EXPECT_TRUE(s.m_bGripRight && !s.m_bGripTR && !s.m_bGripBR);
    s.DragSelection(250, 180);
    EXPECT_EQ(s.m_rcSel, (RECT{100, 100, 250, 200}));
    s.DragSelection(50, 180);
    EXPECT_EQ(s.m_rcSel, (RECT{50, 100, 100, 200}));
    EXPECT_TRUE(s.m_bGripLeft && !s.m_bGripRight);
}

TEST(Grips, ThePressFindsGripsInTheirOrderAndTheCursorFindsCornersFirst) {
    TestSelection s;
    s.Fix({100, 100, 300, 200});
    EXPECT_EQ(s.GripHitAt({100, 100}), GRIP_TOP_LEFT);
    EXPECT_EQ(s.GripHitAt({304, 204}), GRIP_BOTTOM_RIGHT);
    EXPECT_EQ(s.GripHitAt({96, 150}), GRIP_LEFT);
    EXPECT_EQ(s.GripHitAt({200, 96}), GRIP_TOP);
    EXPECT_EQ(s.GripHitAt({200, 150}), GRIP_NONE);
    EXPECT_EQ(s.GripHitAt({95, 150}), GRIP_NONE);
    EXPECT_EQ(CSelectionState::GripCursor(s.GripUnderPointer({300, 100})), CursorId::SizeNESW);
    EXPECT_EQ(CSelectionState::GripCursor(s.GripUnderPointer({200, 200})), CursorId::SizeNS);
    // A one-pixel selection: every hit area overlaps, the top-left one is tested first
    // by the cursor, and the bottom-right one second.
    s.Fix({100, 100, 100, 100});
    EXPECT_EQ(s.GripUnderPointer({100, 100}), GRIP_TOP_LEFT);
}

TEST(Move, AgainstTheRightEdgeTheSelectionStopsWithItsWidthKept) {
    TestSelection s(1280, 800);
    s.Fix({1000, 100, 1200, 200});
    s.BeginMove({1100, 150});
    s.DragSelection(1250, 150);
    EXPECT_EQ(s.m_rcSel, (RECT{1079, 100, 1279, 200}));
    const int before = s.relayouts;
    s.DragSelection(1270, 150);  // nothing left to move
    EXPECT_EQ(s.m_rcSel, (RECT{1079, 100, 1279, 200}));
    EXPECT_EQ(s.relayouts, before);
    s.DragSelection(1260, 140);  // back left and up moves at once
    EXPECT_EQ(s.m_rcSel, (RECT{1069, 90, 1269, 190}));
}

TEST(Move, AgainstTheTopLeftCornerBothAxesStopAtZero) {
    TestSelection s(1280, 800);
    s.Fix({10, 20, 110, 120});
    s.BeginMove({50, 50});
    s.DragSelection(0, 0);
    EXPECT_EQ(s.m_rcSel, (RECT{0, 0, 100, 100}));
}

}  // namespace
