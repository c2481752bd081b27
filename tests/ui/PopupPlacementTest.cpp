// Where the toast, the menu and the question open: beside the pointer inside the work area,
// flipped at its right and bottom edges, on any monitor.
#include <gtest/gtest.h>

#include "ui/PopupPlacement.h"
#include "ui/YesOrNotDlg.h"

namespace {

constexpr RECT kWork{0, 0, 1280, 770};  // a panel below

}  // namespace

TEST(PlaceToastNearCursor, RightOfAndBelowThePointerUnlessAnEdgeIsInTheWay) {
    struct Case {
        POINT cursor;
        POINT expected;
    };
    const SIZE size{177, 46};
    const int d = 15;
    const Case cases[] = {
        {{100, 100}, {115, 100}},
        {{1087, 100}, {1102, 100}},      // 1087 + 1 + 177 + 15 = 1280: still fits
        {{1088, 100}, {896, 100}},       // one more and it opens to the left
        {{1275, 100}, {1083, 100}},      // near the right edge
        {{100, 724}, {115, 724}},        // its bottom exactly on the work area's
        {{100, 760}, {115, 714}},        // near the bottom edge: above the pointer
        {{1275, 769}, {1083, 723}},      // the corner: both
        {{-1500, -300}, {-1485, -300}},  // a monitor left of and above the primary one
        {{-10, 500}, {5, 500}},
    };
    for (const Case& c : cases) {
        POINT at = PlaceToastNearCursor(c.cursor, size, kWork, d);
        EXPECT_EQ(at, c.expected) << c.cursor.x << "," << c.cursor.y;
    }
}

TEST(PlaceMenuAtCursor, TenPixelsRightOfThePointerFlippingAtTheEdges) {
    struct Case {
        POINT cursor;
        POINT expected;
    };
    const SIZE size{214, 158};
    const Case cases[] = {
        {{100, 100}, {110, 100}},
        {{1275, 100}, {1051, 100}},        // 5 pixels from the edge: its right edge 10 left of it
        {{1056, 100}, {1066, 100}},        // 1066 + 214 = 1280 fits
        {{100, 700}, {110, 542}},          // near the bottom: its bottom edge at the pointer
        {{100, 612}, {110, 612}},          // 612 + 158 = 770 fits
        {{-1900, -1000}, {-1890, -1000}},  // left of and above the primary monitor
        {{2500, 300}, {2276, 300}},        // right of the work area: always to the left
    };
    for (const Case& c : cases) {
        POINT at = PlaceMenuAtCursor(c.cursor, size, kWork);
        EXPECT_EQ(at, c.expected) << c.cursor.x << "," << c.cursor.y;
        if (c.cursor.x == 1275) {
            EXPECT_EQ(at.x + size.cx, c.cursor.x - 10);
        }
    }
}

TEST(PlaceQuestion, CentredOnAVisibleParentElseOnTheWorkArea) {
    const SIZE size{354, 174};
    EXPECT_EQ(PlaceQuestion(nullptr, size, kWork), (POINT{463, 298}));
    const RECT parent{200, 100, 800, 500};
    EXPECT_EQ(PlaceQuestion(&parent, size, kWork), (POINT{323, 213}));
    // Centring on a parent near an edge would cross it, or touch x < 1.
    const RECT nearRight{1000, 100, 1300, 300};
    EXPECT_EQ(PlaceQuestion(&nearRight, size, kWork), (POINT{463, 298}));
    const RECT small{0, 0, 300, 100};
    EXPECT_EQ(PlaceQuestion(&small, size, kWork), (POINT{463, 298}));
}
