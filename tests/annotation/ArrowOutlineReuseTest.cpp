// The arrow draws its outline straight into a layer kept from one live render to the next.
// Each render is compared byte for byte, box included, with the layer made the plain way:
// six line masks of their own, merged into a new zeroed layer with the larger alpha, filled
// at the final render, then coloured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "annotation/ImageColour.h"
#include "annotation/ImageCombine.h"
#include "annotation/LineMask.h"
#include "annotation/PolygonFill.h"
#include "annotation/ShotTool_01_DrawArrow.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

// The reference that an arrow's own layer is held against. When drawn stays false the tail and tip
// gave no arrow, and box and image keep their empty defaults. Otherwise box is in the coordinates
// of tail and tip, and pixel (0, 0) of image lies at its left top corner.
struct PlainLayer {
    bool drawn = false;
    RECT box{};
    CImage image;
};

// The arrow's layer for tail, tip and size factor s, each of the six masks made whole.
PlainLayer PlainArrowLayer(POINT tail, POINT tip, double s, bool live, COLORREF first,
                           COLORREF second) {
    PlainLayer out;
    ArrowShape shape;
    if (!ComputeArrowShape(tail, tip, s, shape)) return out;
    enum { TAIL, Q1, P1, TIP, P2, Q2 };
    // The enumerators walk once round the outline, tail to tip and back, and number shape.x and
    // shape.y. Each pair here is one side, and the six sides close the outline. The fill further
    // down passes the corners in that same order, so reordering the enumerators would make the
    // polygon cross itself.
    const int sides[6][2] = {{P1, TIP}, {P2, TIP}, {Q1, TAIL}, {Q2, TAIL}, {P1, Q1}, {P2, Q2}};
    // Cuts towards zero, then moves to the middle of the pixel: 12.7 gives 12.5, and -0.4 gives
    // 0.5. The polygon corners below are cut by int() in the same direction, so the sides and the
    // fill agree on the pixel of each corner.
    auto centre = [](double v) { return std::trunc(v) + 0.5; };
    CImage masks[6];
    RECT boxes[6];
    for (int i = 0; i < 6; ++i) {
        const int a = sides[i][0], b = sides[i][1];
        RECT& r = boxes[i];
        CreateSubpixelLineMask(masks[i], &r.left, &r.top, &r.right, &r.bottom, centre(shape.x[a]),
                               centre(shape.y[a]), centre(shape.x[b]), centre(shape.y[b]), 1.0);
        // The first box is taken as it is. A union with the default RECT would stretch the layer
        // to (0, 0) whenever the arrow lies away from the origin.
        out.box = i == 0
                      ? r
                      : RECT{std::min(out.box.left, r.left), std::min(out.box.top, r.top),
                             std::max(out.box.right, r.right), std::max(out.box.bottom, r.bottom)};
    }
    const RECT& box = out.box;
    out.image.Create(box.right - box.left, box.bottom - box.top, 32, CImage::createAlphaChannel);
    // The union box holds every side's box, so these offsets are never negative. Taking the larger
    // alpha, rather than a sum, keeps a pixel shared by two sides at a corner from growing darker.
    for (int i = 0; i < 6; ++i)
        MergeMaxAlpha(out.image, masks[i], boxes[i].left - box.left, boxes[i].top - box.top);
    // Only the final render is filled; a live one stays a bare outline. The fill has to come
    // before the colouring, or the inside would keep alpha without colour.
    if (!live) {
        POINT corners[6];
        for (int i = 0; i < 6; ++i)
            corners[i] = POINT{int(shape.x[i]) - box.left, int(shape.y[i]) - box.top};
        FillPolygonAlpha(out.image, corners, 6);
    }
    // Equal colours take the flat path and different ones the gradient, whose centre is the tip
    // moved into layer coordinates. The choice decides which colouring code the arrow is compared
    // with.
    if (first == second)
        Colorize(out.image, first, true);
    else
        RadialGradient(out.image, first, second, tip.x - box.left, tip.y - box.top, 4);
    out.drawn = true;
    return out;
}

// Empty when the arrow's layer is the plain one; otherwise what differs.
std::string Difference(const CShotTool_01_DrawArrow& arrow, const PlainLayer& plain) {
    // Settles the cases without a layer first. Past the next line both sides have one, so m_pLayer
    // can be dereferenced.
    if (arrow.IsEmpty() != !plain.drawn) return arrow.IsEmpty() ? "no layer" : "a layer";
    if (!plain.drawn) return {};
    const CImage& layer = *arrow.m_pLayer;
    const POINT at = arrow.m_ptLayer;
    // Position and size must agree before the pixel loop, which indexes both images with the same
    // x and y.
    if (at.x != plain.box.left || at.y != plain.box.top ||
        layer.GetWidth() != plain.image.GetWidth() || layer.GetHeight() != plain.image.GetHeight())
        return "box (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") " +
               std::to_string(layer.GetWidth()) + " x " + std::to_string(layer.GetHeight());
    // Whole pixels are compared but only the alphas are reported, so a message with two equal
    // alphas means that the colour differs.
    for (int y = 0; y < layer.GetHeight(); ++y)
        for (int x = 0; x < layer.GetWidth(); ++x)
            if (At(layer, x, y) != At(plain.image, x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") alpha " +
                       std::to_string(AlphaAt(layer, x, y)) + " instead of " +
                       std::to_string(AlphaAt(plain.image, x, y));
    // The columns the outline reports hold every pixel that is not all zero.
    if (const ColumnSpan* rows = arrow.DrawnColumns()) {
        for (int y = 0; y < layer.GetHeight(); ++y)
            for (int x = 0; x < layer.GetWidth(); ++x) {
                // A span is half open: first 3 and last 7 cover columns 3 to 6. The check runs one
                // way only, so a span may hold zero pixels but may not miss a drawn one.
                const bool inside = x >= rows[y].first && x < rows[y].last;
                const Pixel zero{0, 0, 0, 0};
                if (!inside && At(layer, x, y) != zero)
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                           ") outside its row's span";
            }
    }
    return {};
}

// One drag of the tip with a fixed tail. The number s goes both to SetPenWidth and to the
// reference as its size factor, so the two must stay the same value.
struct Drag {
    const char* name;
    POINT tail;
    std::vector<POINT> tips;  // live renders, then the final one at the last
    double s;
};

// Every direction, growing and shrinking between renders (the reused layer must come out
// clean), corners off the left and top of the screen, too short for a head and back.
const Drag kDrags[] = {
    {"right", {100, 100}, {{200, 100}, {260, 100}, {150, 100}}, 2.0},
    {"down", {100, 100}, {{100, 220}, {100, 130}, {100, 300}}, 1.5},
    {"left and up", {300, 300}, {{200, 200}, {50, 280}, {290, 100}}, 2.7},
    {"shallow and steep", {40, 200}, {{380, 210}, {45, 20}, {390, 190}}, 2.0},
    {"around the tail",
     {200, 200},
     {{300, 200},
      {270, 270},
      {200, 300},
      {130, 270},
      {100, 200},
      {130, 130},
      {200, 100},
      {270, 130}},
     2.0},
    {"off the top left", {60, 60}, {{2, 1}, {0, 30}, {25, 0}, {0, 0}}, 4.0},
    {"too short then long", {100, 100}, {{110, 105}, {200, 180}, {112, 100}, {300, 120}}, 2.0},
    {"just long enough", {100, 100}, {{119, 102}, {119, 101}, {119, 102}}, 2.0},
    {"large size factor", {50, 50}, {{350, 330}, {340, 60}, {60, 350}}, 5.4},
};

// A COLORREF holds red in its lowest byte, so the first pair is red twice and goes through the
// flat colouring. The other two, red to yellow and white to grey, go through the gradient.
const std::pair<COLORREF, COLORREF> kColours[] = {
    {0x000000FF, 0x000000FF}, {0x000000FF, 0x0000FFFF}, {0x00FFFFFF, 0x00999999}};

// One arrow object lives through all the tips of a drag, so whatever an earlier render left in the
// kept layer would show up in a later comparison. A new object starts for each colour pair.
TEST(ArrowOutlineReuse, EveryRenderOfADragIsTheLayerMadeThePlainWay) {
    for (const Drag& drag : kDrags)
        for (const auto& [first, second] : kColours) {
            CShotTool_01_DrawArrow arrow;
            arrow.m_rcClip = RECT{0, 0, 400, 400};
            arrow.m_crFirst = first;
            arrow.m_crSecond = second;
            arrow.SetPenWidth(drag.s);
            arrow.SetStartPoint(drag.tail.x, drag.tail.y);
            for (std::size_t i = 0; i < drag.tips.size(); ++i) {
                // True for all tips but the last: with three tips, renders 0 and 1 are live and
                // render 2 is final.
                const bool live = i + 1 < drag.tips.size();
                arrow.SetEndPoint(drag.tips[i].x, drag.tips[i].y);
                arrow.Render(live);
                // The reference is made from the end point the arrow holds after SetEndPoint, not
                // from the requested tip, so both start from the same geometry.
                const PlainLayer plain =
                    PlainArrowLayer(drag.tail, arrow.m_ptEnd, drag.s, live, first, second);
                EXPECT_EQ(Difference(arrow, plain), "")
                    << drag.name << ", render " << i << (live ? " (live)" : " (final)")
                    << ", colours " << first << " " << second;
                // Column spans are offered only after a live render that left a layer; after a
                // final render or an empty one the pointer must be null.
                EXPECT_EQ(arrow.DrawnColumns() != nullptr, live && !arrow.IsEmpty());
            }
        }
}

// Forty drags of 25 renders each. The fixed seed repeats the same walks on each run, so the drag
// and step in a failure message are enough to find it again.
TEST(ArrowOutlineReuse, ARandomWalkOfTheTipMatchesAtEveryStep) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 399), step(-40, 40);
    for (int drag = 0; drag < 40; ++drag) {
        CShotTool_01_DrawArrow arrow;
        arrow.m_rcClip = RECT{0, 0, 400, 400};
        arrow.m_crFirst = 0x000000FF;
        arrow.m_crSecond = drag % 2 ? 0x00FF0000 : 0x000000FF;
        // The remainder is taken first, so the size factor cycles through 1.5, 2.1, 2.7 and 3.3.
        // The colours alternate between flat and gradient with the parity of drag.
        const double s = 1.5 + drag % 4 * 0.6;
        arrow.SetPenWidth(s);
        const POINT tail{coordinate(random), coordinate(random)};
        arrow.SetStartPoint(tail.x, tail.y);
        POINT tip{coordinate(random), coordinate(random)};
        for (int i = 0; i < 25; ++i) {
            // Braces evaluate from left to right, so the x step is always drawn before the y step.
            // The clamp keeps the tip inside the 400 by 400 clip rectangle.
            tip = POINT{std::clamp(tip.x + step(random), 0, 399),
                        std::clamp(tip.y + step(random), 0, 399)};
            arrow.SetEndPoint(tip.x, tip.y);
            arrow.Render(i < 24);
            const PlainLayer plain =
                PlainArrowLayer(tail, arrow.m_ptEnd, s, i < 24, arrow.m_crFirst, arrow.m_crSecond);
            ASSERT_EQ(Difference(arrow, plain), "") << "drag " << drag << ", step " << i;
        }
    }
}

// A segment merged straight into a layer equals its own mask merged with the larger alpha,
// whatever the layer holds already; the spans widen to what was raised.
TEST(MergeSubpixelLineMask, EqualsTheMaskMergedWithTheLargerAlpha) {
    struct Segment {
        double x1, y1, x2, y2, width;
    };
    // Covers both diagonal directions, vertical, horizontal, a one-pixel step, a segment of no
    // length, widths above and below 1, and slopes close to vertical, the last only 0.005 off it.
    const Segment segments[] = {
        {10.5, 10.5, 30.5, 20.5, 1.0}, {30.5, 5.5, 8.5, 25.5, 1.0},
        {12.5, 3.5, 12.5, 28.5, 1.0},  {3.5, 17.5, 36.5, 17.5, 1.0},
        {20.5, 20.5, 21.5, 21.5, 1.0}, {20.5, 20.5, 20.5, 20.5, 1.0},
        {5.2, 7.9, 33.1, 9.4, 2.5},    {33.7, 2.2, 31.1, 29.6, 0.6},
        {0.5, 0.5, 1.5, 30.5, 1.0},    {18.3, 11.1, 18.305, 24.9, 3.0},
    };
    for (const Segment& g : segments) {
        CImage mask;
        RECT r{};
        CreateSubpixelLineMask(mask, &r.left, &r.top, &r.right, &r.bottom, g.x1, g.y1, g.x2, g.y2,
                               g.width);
        // The box worked out without a mask must be the one the mask was made with, since the
        // arrow's layer is sized without masks.
        EXPECT_EQ(SubpixelLineBox(g.x1, g.y1, g.x2, g.y2, g.width), r);
        // A layer with something in it already, its (0, 0) at (-3, -2).
        CImage before = MakeImage(48, 40), expected = MakeImage(48, 40), actual = MakeImage(48, 40);
        // Fills every fifth column, shifted from row to row: row 0 starts at column 0, row 1 at 7
        // % 5 = 2. The alphas vary, so the segment meets pixels both weaker and stronger than
        // itself.
        for (int y = 0; y < 40; ++y)
            for (int x = (y * 7) % 5; x < 48; x += 5) {
                const Pixel p{0, 0, 0, BYTE((x * 37 + y * 11) % 256)};
                Put(before, x, y, p);
                Put(expected, x, y, p);
                Put(actual, x, y, p);
            }
        // The layer starts at (-3, -2), so a mask whose box begins at x = 10 goes to column 13.
        MergeMaxAlpha(expected, mask, r.left + 3, r.top + 2);
        // First 48 and last 0 make an empty span, which the first raised pixel narrows to itself
        // and later ones widen.
        std::vector<ColumnSpan> rows(40, ColumnSpan{48, 0});
        MergeSubpixelLineMask(actual, -3, -2, g.x1, g.y1, g.x2, g.y2, g.width, rows.data());
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                ASSERT_EQ(At(actual, x, y), At(expected, x, y))
                    << "(" << g.x1 << ", " << g.y1 << ") to (" << g.x2 << ", " << g.y2 << ") at "
                    << x << ", " << y;
                // Only pixels that the segment raised have to lie in the span. Where the layer was
                // already as strong, nothing changed and the span may leave the pixel out.
                if (AlphaAt(expected, x, y) > AlphaAt(before, x, y)) {
                    EXPECT_TRUE(x >= rows[y].first && x < rows[y].last) << x << ", " << y;
                }
            }
    }
}

}  // namespace
