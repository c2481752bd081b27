/*
 * Checks the masks of round-capped lines between whole pixels and between fractional points, and
 * the coverage of a pixel square by a slanted strip. The helpers call the mask functions and
 * return the box as a RECT; subtracting its left and top turns line coordinates into mask
 * coordinates. Slanted lines are compared with an ideal capsule twice: within 2 along the body,
 * and exactly where the ideal alpha is 0. Upright, level, mirrored and single-point lines are held
 * to fixed numbers, to a disc or to another mask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "annotation/DiscMask.h"
#include "annotation/LineMask.h"
#include "tests/annotation/IdealShape.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

// The box starts at -99 so that a call which writes no result can be told from one that does. End
// points are pixel indices, so the line runs through pixel centres, at +0.5.
RECT LineMask(CImage& image, int x1, int y1, int x2, int y2, double width) {
    RECT r{-99, -99, -99, -99};
    CreateLineMask(image, &r.left, &r.top, &r.right, &r.bottom, x1, y1, x2, y2, width);
    return r;
}

// Here the coordinates are points in the plane, not pixel indices: x = 5.5 is the middle of column
// 5.
RECT SubpixelMask(CImage& image, double x1, double y1, double x2, double y2, double width) {
    RECT r{-99, -99, -99, -99};
    CreateSubpixelLineMask(image, &r.left, &r.top, &r.right, &r.bottom, x1, y1, x2, y2, width);
    return r;
}

// right and bottom are exclusive, so the plain differences are the width and height.
void ExpectSize(const CImage& image, const RECT& r) {
    EXPECT_EQ(image.GetWidth(), r.right - r.left);
    EXPECT_EQ(image.GetHeight(), r.bottom - r.top);
}

// True for pixel (x, y) of a mask whose segment runs from a to b (mask coordinates) when
// the pixel lies entirely between the perpendiculars through both ends, at least margin
// away from each: the body of the stroke, where the caps play no part.
bool InBody(int x, int y, double ax, double ay, double bx, double by, double margin) {
    // The two ends must differ, since len is a divisor below.
    const double ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
    for (int k = 0; k < 4; ++k) {
        // k & 1 and k >> 1 step through the four corners of the pixel, and t is how far along the
        // segment from a the corner lies. As t is linear, the corners bound it for the whole
        // pixel.
        const double t = ((x + (k & 1) - ax) * ex + (y + (k >> 1) - ay) * ey) / len;
        if (t < margin || t > len - margin) return false;
    }
    return true;
}

}  // namespace

// The strip is the set of points where v - slope * u lies between low and high.
struct StripCase {
    double slope, low, high;
    friend void PrintTo(const StripCase& c, std::ostream* os) {
        *os << "slope " << c.slope << " between " << c.low << " and " << c.high;
    }
};

class StripCoverageArea : public testing::TestWithParam<StripCase> {};

TEST_P(StripCoverageArea, MatchesTheSampledStrip) {
    const auto [k, low, high] = GetParam();
    auto inside = [=](double u, double v) { return v - k * u >= low && v - k * u <= high; };
    // SampledAlpha calls only contains, so this function merely fills the second member of Shape.
    auto classify = [](int, int) { return ideal::Reach::Edge; };
    const ideal::Shape strip{inside, classify};
    int bad = 0;
    for (int y = -3; y < 6; ++y)
        for (int x = -3; x < 4; ++x) {
            // Squares near the strip only: its reach over the columns x .. x + 1.
            if (y + 1 < low + k * x - 1 || y > high + k * (x + 1) + 1) continue;
            // StripCoverage takes high before low. Its result, a fraction from 0 to 1, is scaled
            // and cut as SampledAlpha does it.
            const int got = int(StripCoverage(x, y, k, high, low) * 255.0);
            const int want = ideal::SampledAlpha(strip, x, y);
            if (std::abs(got - want) > 2 && ++bad <= 5)
                ADD_FAILURE() << "square (" << x << ", " << y << ") " << got << " ideal " << want;
        }
    EXPECT_EQ(bad, 0);
}

// The slopes run from almost level to 40, and the strips from a quarter of a pixel to many pixels
// high, so an edge may cross a square through different pairs of sides.
INSTANTIATE_TEST_SUITE_P(Slopes, StripCoverageArea,
                         testing::Values(StripCase{0.001, 0.2, 0.9}, StripCase{0.05, -0.6, 1.7},
                                         StripCase{0.3, 0.1, 0.35}, StripCase{1.0, -1.2, 1.2},
                                         StripCase{2.7, -2.0, 3.1}, StripCase{40.0, -30.0, 12.0},
                                         StripCase{0.75, -4.5, 5.5}));

// These compare with exactly 1.0 and 0.0, so no rounding residue may remain. For square (0, 5), v
// - 0.5 * u runs from 4.5 to 6, wholly past the upper bound of 2.
TEST(StripCoverage, EntirelyInsideOrOutside) {
    EXPECT_EQ(StripCoverage(0, 0, 0.5, 10.0, -10.0), 1.0);
    EXPECT_EQ(StripCoverage(0, 5, 0.5, 2.0, 1.0), 0.0);   // below the strip
    EXPECT_EQ(StripCoverage(0, -5, 0.5, 2.0, 1.0), 0.0);  // above it
}

TEST(CreateLineMask, VerticalOfWidthOneIsAFullColumn) {
    CImage image;
    // Rows 0 and 10 both belong to the line, which makes 11 rows and an exclusive bottom of 11.
    const RECT r = LineMask(image, 0, 0, 0, 10, 1.0);
    EXPECT_EQ(r, (RECT{0, 0, 1, 11}));
    ExpectSize(image, r);
    for (int y = 0; y < 11; ++y) EXPECT_EQ(At(image, 0, y), (Pixel{0, 0, 0, 255}));
}

TEST(CreateLineMask, VerticalOfWidthThreeIsTheCapDiscStretched) {
    CImage image, cap;
    const RECT r = LineMask(image, 0, 0, 0, 10, 3.0);
    EXPECT_EQ(r, (RECT{-1, -1, 2, 12}));  // e = 1, D = 3
    ExpectSize(image, r);
    CreateDisc(cap, 3, 0.0, 0);
    for (int y = 0; y < 13; ++y) {
        // Rows 0 and 1 are the top of the disc, rows 11 and 12 mirror them (12 - 11 = 1, 12 - 12 =
        // 0), and the rows between repeat the disc's middle row 1.
        const int capRow = y < 2 ? y : (y >= 11 ? 12 - y : 1);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(image, x, y), At(cap, x, capRow)) << x << "," << y;
    }
}

TEST(CreateLineMask, HorizontalIsTheVerticalTransposed) {
    // The widths lie below, at and above 1, with whole and fractional values, so that thin lines
    // and capped ones are both compared.
    for (double width : {0.5, 1.0, 1.3, 2.5, 4.0, 7.0}) {
        CImage vertical, horizontal;
        const RECT v = LineMask(vertical, 3, 2, 3, 9, width);
        const RECT h = LineMask(horizontal, 2, 3, 9, 3, width);
        EXPECT_EQ(h, (RECT{v.top, v.left, v.bottom, v.right}));
        for (int y = 0; y < vertical.GetHeight(); ++y)
            for (int x = 0; x < vertical.GetWidth(); ++x)
                ASSERT_EQ(AlphaAt(vertical, x, y), AlphaAt(horizontal, y, x)) << width;
    }
}

TEST(CreateLineMask, SinglePointIsADotOfTheWidth) {
    CImage image;
    EXPECT_EQ(LineMask(image, 4, 7, 4, 7, 1.0), (RECT{4, 7, 5, 8}));
    EXPECT_EQ(AlphaAt(image, 0, 0), 255);
    // Below width 1 the dot keeps its one pixel and loses alpha instead.
    LineMask(image, 4, 7, 4, 7, 0.6);
    EXPECT_EQ(AlphaAt(image, 0, 0), 153);  // trunc(0.6 * 255)
    LineMask(image, 4, 7, 4, 7, 0.001);    // taken as width 1
    EXPECT_EQ(AlphaAt(image, 0, 0), 255);

    CImage disc;
    CreateDisc(disc, 5, 0.0, 0);
    // A disc of 5 reaches 2 pixels to each side of pixel (4, 7), hence columns 2 to 6 and rows 5
    // to 9.
    EXPECT_EQ(LineMask(image, 4, 7, 4, 7, 5.0), (RECT{2, 5, 7, 10}));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(At(image, x, y), At(disc, x, y));
}

// dx and dy lead from the first end point to the second and may be negative, which covers rising
// lines and lines drawn from right to left.
struct SlantCase {
    int dx, dy;
    double width;
    friend void PrintTo(const SlantCase& c, std::ostream* os) {
        *os << "(0, 0) to (" << c.dx << ", " << c.dy << ") width " << c.width;
    }
};

class CreateLineMaskSlant : public testing::TestWithParam<SlantCase> {};

TEST_P(CreateLineMaskSlant, BodyMatchesTheSampledStroke) {
    const auto [dx, dy, width] = GetParam();
    CImage image;
    const RECT r = LineMask(image, 10, 20, 10 + dx, 20 + dy, width);
    ExpectSize(image, r);
    // Pixel centres of the end points, in mask coordinates.
    const double ax = 10.5 - r.left, ay = 20.5 - r.top, bx = ax + dx, by = ay + dy;
    const auto stroke = ideal::Capsule(ax, ay, bx, by, width / 2);
    const std::string label = testing::PrintToString(GetParam());
    // The margin of half the width plus 1.5 keeps the compared pixels clear of the caps, whose
    // alpha is not held to the ideal one here. For width 3 a pixel must lie at least 3 from both
    // ends.
    EXPECT_EQ(ideal::CountMismatches(
                  image, stroke, label + " body", 2, 0, 0,
                  [&](int x, int y) { return InBody(x, y, ax, ay, bx, by, width / 2 + 1.5); }),
              0);
    // Nothing outside the ideal stroke, ends included.
    EXPECT_EQ(
        ideal::CountMismatches(image, stroke, label + " outside", 0, 0, 0,
                               [&](int x, int y) { return ideal::IdealAlpha(stroke, x, y) == 0; }),
        0);
}

// Shallow, steep and 45 degree lines are mixed with negative steps in x or y, at widths from 1 to
// 8.
INSTANTIATE_TEST_SUITE_P(Slopes, CreateLineMaskSlant,
                         testing::Values(SlantCase{30, 13, 1.0}, SlantCase{30, 13, 3.0},
                                         SlantCase{13, 30, 5.0}, SlantCase{40, 7, 8.0},
                                         SlantCase{25, 25, 2.5}, SlantCase{50, 3, 1.3},
                                         SlantCase{3, 50, 6.0}, SlantCase{35, -17, 4.0},
                                         SlantCase{-20, 9, 2.0}, SlantCase{60, -1, 3.0}));

TEST(CreateLineMask, RisingIsTheFallingMirrored) {
    for (double width : {1.0, 2.0, 5.5}) {
        CImage falling, rising;
        const RECT f = LineMask(falling, 0, 3, 20, 10, width);
        // Swapping the rows 3 and 10 keeps the box, so row y of one mask must equal row h - 1 - y
        // of the other.
        const RECT r = LineMask(rising, 0, 10, 20, 3, width);
        EXPECT_EQ(f, r);
        const int h = falling.GetHeight();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < falling.GetWidth(); ++x)
                ASSERT_EQ(AlphaAt(falling, x, y), AlphaAt(rising, x, h - 1 - y)) << width;
        // The same segment given from its other end.
        CImage reversed;
        EXPECT_EQ(LineMask(reversed, 20, 10, 0, 3, width), f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < falling.GetWidth(); ++x)
                ASSERT_EQ(AlphaAt(falling, x, y), AlphaAt(reversed, x, y));
    }
}

TEST(CreateLineMask, EndsUniteTheCapWithTheStrip) {
    // Width 3 from (0, 0) to (9, 4): the cap disc sits in the 3 x 3 squares at two corners
    // and no end pixel is weaker than the cap there.
    CImage image, cap;
    // The box adds one pixel around both ends: 9 + 1 gives the last column 10, so right is 11, and
    // 4 + 1 gives bottom 6. Pixel (0, 0) thus lies at (1, 1) in the mask.
    const RECT r = LineMask(image, 0, 0, 9, 4, 3.0);
    EXPECT_EQ(r, (RECT{-1, -1, 11, 6}));
    CreateDisc(cap, 3, 0.0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // The comparison is >=, as the strip may add alpha to the cap but must not weaken it.
            EXPECT_GE(AlphaAt(image, x, y), AlphaAt(cap, x, y));
            EXPECT_GE(AlphaAt(image, 9 + x, 4 + y), AlphaAt(cap, x, y));
        }
    EXPECT_EQ(AlphaAt(image, 1, 1), 255);
    EXPECT_EQ(AlphaAt(image, 10, 5), 255);
}

TEST(CreateSubpixelLineMask, TinyWidthDoesNothing) {
    CImage image = MakeImage(1, 1, {0, 0, 0, 1});
    const RECT r = SubpixelMask(image, 1, 1, 5, 5, 0.003);
    // The sentinels survive because the call returns without touching the box or the image.
    EXPECT_EQ(r, (RECT{-99, -99, -99, -99}));
    EXPECT_EQ(image.GetWidth(), 1);
}

TEST(CreateSubpixelLineMask, BoxReachesTheWidthBeyondBothEnds) {
    CImage image;
    const RECT r = SubpixelMask(image, 10.5, 10.5, 30.5, 20.5, 1.0);
    // The boxes in these tests fit floor(lowest - width / 2) and floor(highest + width / 2) + 1.
    // Here 30.5 + 0.5 is exactly 31, so right becomes 32 and the last column is spare.
    EXPECT_EQ(r, (RECT{10, 10, 32, 22}));
    ExpectSize(image, r);
}

TEST(CreateSubpixelLineMask, BoxLeftOfZeroStillHoldsTheLine) {
    CImage image;
    // 0.2 - 0.5 = -0.3 must go down to -1; cutting it to 0 would lose the column that holds part
    // of the cap.
    const RECT r = SubpixelMask(image, 0.2, 0.5, 5.5, 0.5, 1.0);
    EXPECT_EQ(r, (RECT{-1, 0, 7, 2}));
    EXPECT_GT(AlphaAt(image, 0, 0), 0);  // x in [-1, 0]: the cap around (0.2, 0.5)
}

TEST(CreateSubpixelLineMask, VerticalUsesBoxCoverage) {
    CImage image;
    // The stroke covers x from 4.5 to 6.5, so the outer columns are half covered, and 127.5 is cut
    // to 127.
    const RECT r = SubpixelMask(image, 5.5, 2.0, 5.5, 12.0, 2.0);
    EXPECT_EQ(r, (RECT{4, 1, 7, 14}));
    for (int y = 4; y < 9; ++y) {                   // image rows away from the caps
        EXPECT_EQ(AlphaAt(image, 0, y), 127) << y;  // columns [4, 5], [5, 6], [6, 7] of 4.5 .. 6.5
        EXPECT_EQ(AlphaAt(image, 1, y), 255) << y;
        EXPECT_EQ(AlphaAt(image, 2, y), 127) << y;
    }
}

TEST(CreateSubpixelLineMask, HorizontalEndsAreFractionalThenCapped) {
    CImage image;
    const RECT r = SubpixelMask(image, 3.25, 4.5, 9.75, 4.5, 1.0);
    EXPECT_EQ(r, (RECT{2, 4, 11, 6}));
    EXPECT_EQ(AlphaAt(image, 4, 0), 255);  // x in [6, 7]: inside
    EXPECT_EQ(AlphaAt(image, 4, 1), 0);    // the row below the stroke
    // The box begins at x = 3.25, so it fills 0.75 of this column, 191.25 cut to 191. The cap can
    // only add to that, hence >=.
    EXPECT_GE(AlphaAt(image, 1, 0), 191);  // x in [3, 4]: 0.75 of the box, plus the cap
}

struct SubpixelCase {
    double x1, y1, x2, y2, width;
    friend void PrintTo(const SubpixelCase& c, std::ostream* os) {
        *os << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ") width "
            << c.width;
    }
};

class CreateSubpixelLineMaskSlant : public testing::TestWithParam<SubpixelCase> {};

TEST_P(CreateSubpixelLineMaskSlant, BodyMatchesTheSampledStroke) {
    const SubpixelCase c = GetParam();
    CImage image;
    const RECT r = SubpixelMask(image, c.x1, c.y1, c.x2, c.y2, c.width);
    ExpectSize(image, r);
    // No half pixel is added as for CreateLineMask, since these ends are already points in the
    // plane.
    const double ax = c.x1 - r.left, ay = c.y1 - r.top, bx = c.x2 - r.left, by = c.y2 - r.top;
    const auto stroke = ideal::Capsule(ax, ay, bx, by, c.width / 2);
    const std::string label = testing::PrintToString(c);
    EXPECT_EQ(ideal::CountMismatches(
                  image, stroke, label + " body", 2, 0, 0,
                  [&](int x, int y) { return InBody(x, y, ax, ay, bx, by, c.width / 2 + 1.5); }),
              0);
    // The tolerance is 0: wherever the ideal alpha is 0, around the caps too, the mask must be
    // exactly 0.
    EXPECT_EQ(
        ideal::CountMismatches(image, stroke, label + " outside", 0, 0, 0,
                               [&](int x, int y) { return ideal::IdealAlpha(stroke, x, y) == 0; }),
        0);
}

// The ends fall on pixel centres, on pixel corners and between them, and the last line runs from
// right to left.
INSTANTIATE_TEST_SUITE_P(Slopes, CreateSubpixelLineMaskSlant,
                         testing::Values(SubpixelCase{10.5, 10.5, 30.5, 20.5, 1.0},
                                         SubpixelCase{10.5, 30.5, 30.5, 10.5, 1.0},
                                         SubpixelCase{2.5, 2.5, 20.5, 9.5, 3.0},
                                         SubpixelCase{3.2, 4.7, 25.9, 5.3, 2.0},
                                         SubpixelCase{7.25, 1.5, 9.75, 30.5, 1.5},
                                         SubpixelCase{30.0, 2.0, 1.0, 17.0, 4.5}));
