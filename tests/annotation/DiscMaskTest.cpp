/*
 * Checks the disc and ring masks, whose alpha is the share of each pixel that the shape covers.
 * Small cases are compared with areas worked out by hand, larger ones with ideal circles through
 * ideal::CountMismatches. CreateDisc and CreateRingMask size the image from a diameter, while
 * CreateDiscMask takes a canvas, a centre and a radius, and CreateDiscMaskPiece returns just a
 * part of that canvas with its position. Sizes that leave nothing to draw must not touch the
 * image, so those tests pass in a filled one and look for its old content.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "annotation/DiscMask.h"
#include "tests/annotation/IdealShape.h"
#include "tests/annotation/PixelTestUtil.h"

TEST(CreateDisc, DiameterBelowTwoLeavesTheImage) {
    CImage image = MakeImage(3, 3, {1, 2, 3, 4});
    CreateDisc(image, 1, 0, 0);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(At(image, 0, 0), (Pixel{1, 2, 3, 4}));
}

TEST(CreateDisc, TwoPixelsHoldAQuarterCircleEach) {
    CImage image;
    CreateDisc(image, 2, 0, 0);
    ASSERT_EQ(image.GetWidth(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(image, x, y), (Pixel{0, 0, 0, 200}));  // pi/4
}

TEST(CreateDisc, ColourIsPremultipliedByCoverage) {
    CImage image;
    CreateDisc(image, 2, 0, RGB(255, 100, 0));
    // Coverage pi / 4: 255 * 0.785 = 200.3, 100 * 0.785 = 78.5.
    EXPECT_EQ(At(image, 1, 0), (Pixel{0, 78, 200, 200}));
    CreateDisc(image, 5, 0, RGB(255, 100, 0));
    EXPECT_EQ(At(image, 2, 2), (Pixel{0, 100, 255, 255}));
}

// Mirroring in x, in y and across the diagonal together give all eight symmetries of a circle. The
// alphas must be equal exactly, so the order of the arithmetic may not favour one side.
TEST(CreateDisc, OddDiametersAreSymmetricAboutTheCentre) {
    for (int d : {3, 7, 11}) {
        CImage image;
        CreateDisc(image, d, 0.3, 0);
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                const int a = AlphaAt(image, x, y);
                EXPECT_EQ(a, AlphaAt(image, d - 1 - x, y));
                EXPECT_EQ(a, AlphaAt(image, x, d - 1 - y));
                EXPECT_EQ(a, AlphaAt(image, y, x));
            }
    }
}

struct DiscCase {
    int diameter;
    double inset;
    // GoogleTest finds this friend by argument lookup and prints the case in words instead of as
    // raw bytes.
    friend void PrintTo(const DiscCase& c, std::ostream* os) {
        *os << "diameter " << c.diameter << " inset " << c.inset;
    }
};

class CreateDiscArea : public testing::TestWithParam<DiscCase> {};

// The inset shortens the radius but not the image: diameter 5 with inset 1.45 gives a circle of
// radius 1.05 in a 5 by 5 picture.
TEST_P(CreateDiscArea, MatchesTheSampledCircle) {
    const auto [d, inset] = GetParam();
    CImage image;
    CreateDisc(image, d, inset, 0);
    ASSERT_EQ(image.GetWidth(), d);
    EXPECT_EQ(
        ideal::CountMismatches(image, ideal::Circle(d / 2.0, d / 2.0, d / 2.0 - inset),
                               "disc " + std::to_string(d) + " inset " + std::to_string(inset)),
        0);
}

// Diameter 3 with inset 1.0 leaves radius 0.5, a circle that lies wholly within the middle pixel.
INSTANTIATE_TEST_SUITE_P(Sizes, CreateDiscArea,
                         testing::Values(DiscCase{2, 0}, DiscCase{3, 0}, DiscCase{3, 0.8},
                                         DiscCase{3, 1.0}, DiscCase{4, 0.15}, DiscCase{5, 1.45},
                                         DiscCase{9, 0.5}, DiscCase{10, 0.25}, DiscCase{17, 0.2},
                                         DiscCase{32, 0.2}, DiscCase{33, 2.7}, DiscCase{64, 0.15}));

TEST(CreateDiscMask, TinyRadiusLeavesTheImage) {
    CImage image = MakeImage(2, 2, {5, 5, 5, 5});
    // A 4 by 4 canvas is asked for, so a width still at 2 proves that the call returned before
    // creating anything.
    CreateDiscMask(image, 4, 4, 2, 2, 0.005);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(AlphaAt(image, 0, 0), 5);
}

TEST(CreateDiscMask, HalfPixelRadiusOnAPixelCentre) {
    CImage image;
    CreateDiscMask(image, 3, 3, 1.5, 1.5, 0.5);
    EXPECT_NEAR(AlphaAt(image, 1, 1), 200, 8);  // about pi / 4 of 255, by 256 samples
    // The circle spans 1.0 to 2.0 and only touches the edges of its pixel, so the neighbour must
    // be exactly 0, with no sampling tolerance.
    EXPECT_EQ(AlphaAt(image, 0, 1), 0);
    EXPECT_EQ(At(image, 1, 1)[0], 0);
}

class CreateDiscMaskSampling : public testing::TestWithParam<double> {};

// 16 x 16 samples per pixel: within sampling error of the ideal disc, including the
// pixels a circle enters through one side without reaching their corners.
TEST_P(CreateDiscMaskSampling, FollowsTheCircle) {
    const double radius = GetParam();
    CImage image;
    // The centre lies in the middle of a pixel across but a quarter below an edge down, so the two
    // axes are sampled differently. Even radius 4.5 stays within the canvas, reaching 10.75 at
    // most.
    CreateDiscMask(image, 12, 12, 5.5, 6.25, radius);
    EXPECT_EQ(ideal::CountMismatches(image, ideal::Circle(5.5, 6.25, radius),
                                     "radius " + std::to_string(radius), 12),
              0);
}

INSTANTIATE_TEST_SUITE_P(Radii, CreateDiscMaskSampling,
                         testing::Values(0.3, 0.5, 0.7, 1.0, 1.55, 2.5, 4.5));

TEST(CreateDiscMask, CircleEnteringAPixelThroughOneSideCovers) {
    // Radius 1.58 around a pixel centre reaches 0.08 into the next column but one, whose
    // corners all lie outside (squared distance 2.5 > 2.4964); its area is about 0.053.
    CImage image;
    CreateDiscMask(image, 11, 11, 5.5, 5.5, 1.58);
    // An area of 0.053 times 255 is about 13.5; the tolerance allows for the coarse samples. A
    // test of corners alone would give 0.
    EXPECT_NEAR(AlphaAt(image, 7, 5), 13, 4);
    EXPECT_EQ(AlphaAt(image, 7, 5), AlphaAt(image, 3, 5));
    EXPECT_EQ(AlphaAt(image, 7, 5), AlphaAt(image, 5, 7));
}

TEST(CreateDiscMaskPiece, IsThePartOfTheFullMaskUnderTheDisc) {
    // The first disc lies inside the canvas, the second runs over its left and bottom edges, and
    // the third over the right and top ones, so the piece must be cut to the canvas.
    for (auto [cx, cy, r] : {std::array{4.2, 3.7, 1.6}, {0.3, 9.5, 2.2}, {9.9, 0.1, 0.6}}) {
        CImage full, piece;
        CreateDiscMask(full, 10, 10, cx, cy, r);
        int left = -1, top = -1;
        CreateDiscMaskPiece(piece, &left, &top, 10, 10, cx, cy, r);
        ASSERT_FALSE(piece.IsNull());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // Left and top place the piece on the canvas. Inside it the pixels must match the
                // full mask exactly, and outside it the full mask must be empty, so a piece cut
                // too small fails as well.
                const bool inPiece = x >= left && x < left + piece.GetWidth() && y >= top &&
                                     y < top + piece.GetHeight();
                const Pixel want = At(full, x, y);
                if (inPiece)
                    ASSERT_EQ(At(piece, x - left, y - top), want) << x << "," << y;
                else
                    ASSERT_EQ(want, (Pixel{0, 0, 0, 0})) << x << "," << y;
            }
    }
}

TEST(CreateRingMask, NoRoomLeavesTheImage) {
    CImage image = MakeImage(1, 1, {0, 0, 0, 9});
    CreateRingMask(image, 10, 2, 3);  // 2 * (2 + 3) >= 10
    EXPECT_EQ(image.GetWidth(), 1);
    // Here inset and thickness would fit, as 2 * 0.2 is below 1; the diameter of 1 is itself too
    // small.
    CreateRingMask(image, 1, 0, 0.2);
    EXPECT_EQ(image.GetWidth(), 1);
}

struct RingCase {
    int diameter;
    double inset, thickness;
    friend void PrintTo(const RingCase& c, std::ostream* os) {
        *os << "diameter " << c.diameter << " inset " << c.inset << " thickness " << c.thickness;
    }
};

class CreateRingArea : public testing::TestWithParam<RingCase> {};

// The ideal ring is the outer circle less the inner one. For diameter 20, inset 0.15 and thickness
// 0.9 the radii are 9.85 and 8.95.
TEST_P(CreateRingArea, MatchesTheSampledRing) {
    const auto [d, inset, thickness] = GetParam();
    CImage image;
    CreateRingMask(image, d, inset, thickness);
    ASSERT_EQ(image.GetWidth(), d);
    const double c = d / 2.0;
    const auto ring = ideal::Difference(ideal::Circle(c, c, c - inset),
                                        ideal::Circle(c, c, c - inset - thickness));
    EXPECT_EQ(ideal::CountMismatches(image, ring, "ring " + std::to_string(d)), 0);
}

// Thin rings (thickness below a pixel) have pixels that both circles cross.
INSTANTIATE_TEST_SUITE_P(Sizes, CreateRingArea,
                         testing::Values(RingCase{8, 0.15, 0.9}, RingCase{20, 0.15, 0.9},
                                         RingCase{21, 0.5, 2.0}, RingCase{40, 0.15, 1.8},
                                         RingCase{12, 0.0, 0.4}));
