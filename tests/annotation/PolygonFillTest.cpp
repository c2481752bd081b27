// The polygon fill against the pixels a GDI polygon region (ALTERNATE) contains.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "annotation/PolygonFill.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

// The filled pixels of a w x h image as rows of '#' and '.'.
std::string Filled(const std::vector<POINT>& points, int w, int h) {
    CImage image = MakeImage(w, h);
    FillPolygonAlpha(image, points.data(), int(points.size()));
    std::string rows;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) rows += AlphaAt(image, x, y) == 255 ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

struct FillCase {
    const char* name;
    std::vector<POINT> points;
    const char* expected;  // 5 x 5 pixels
};

const FillCase kFillCases[] = {
    // Right and bottom edges are left out: the rectangle region's own size.
    {"rectangle", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, "####.\n####.\n####.\n.....\n.....\n"},
    {"rectangle drawn backwards",
     {{0, 3}, {4, 3}, {4, 0}, {0, 0}},
     "####.\n####.\n####.\n.....\n.....\n"},
    // Pixels whose top-left corner lies on the slanted right edge are out.
    {"right triangle", {{0, 0}, {4, 0}, {0, 4}}, "####.\n###..\n##...\n#....\n.....\n"},
    {"diamond", {{2, 0}, {4, 2}, {2, 4}, {0, 2}}, ".....\n.##..\n####.\n.##..\n.....\n"},
    // Alternate filling: the two lobes of a crossed quadrilateral, the crossing counted twice.
    {"bow tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, ".....\n#..#.\n####.\n#..#.\n.....\n"},
    {"no area", {{0, 0}, {4, 4}, {2, 2}}, ".....\n.....\n.....\n.....\n.....\n"},
    {"two points", {{0, 0}, {4, 4}}, ".....\n.....\n.....\n.....\n.....\n"},
    // Parts outside the image are clipped, not wrapped.
    {"beyond the image",
     {{-3, -3}, {9, -3}, {9, 2}, {-3, 2}},
     "#####\n#####\n.....\n.....\n.....\n"},
};

TEST(PolygonFill, SmallPolygonsWithKnownPixels) {
    for (const FillCase& c : kFillCases) EXPECT_EQ(Filled(c.points, 5, 5), c.expected) << c.name;
}

// The rule stated another way: pixel (x, y) is in when the point just right of and below
// its top-left corner is inside by the even-odd rule (a point on a left or top edge is
// then inside, one on a right or bottom edge outside). The nudges are far below any
// distance between a lattice point and an edge of these small polygons.
bool InsideNudged(const std::vector<POINT>& poly, int x, int y) {
    const double px = x + 1e-4, py = y + 1e-7;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        if ((yi > py) != (yj > py) && px < xi + (py - yi) * (xj - xi) / (yj - yi)) inside = !inside;
    }
    return inside;
}

TEST(PolygonFill, RandomPolygonsFollowTheEvenOddTopLeftRule) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coord(-2, 13), count(3, 7);
    for (int n = 0; n < 300; ++n) {
        std::vector<POINT> poly(std::size_t(count(random)));
        for (POINT& p : poly) p = POINT{coord(random), coord(random)};
        CImage image = MakeImage(12, 12);
        FillPolygonAlpha(image, poly.data(), int(poly.size()));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(AlphaAt(image, x, y) == 255, InsideNudged(poly, x, y))
                    << "polygon " << n << " pixel " << x << "," << y;
    }
}

TEST(PolygonFill, LeavesColourBytes) {
    CImage image = MakeImage(3, 3, Pixel{7, 8, 9, 10});
    const POINT square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    FillPolygonAlpha(image, square, 4);
    EXPECT_EQ(At(image, 1, 1), (Pixel{7, 8, 9, 255}));
    EXPECT_EQ(At(image, 2, 2), (Pixel{7, 8, 9, 10}));
}

}  // namespace
