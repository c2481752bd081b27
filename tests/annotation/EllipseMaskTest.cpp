/*
 * Checks the filled ellipse mask and the ring mask in two ways: against an ideal shape estimated
 * by point sampling, and against each other. A case gives a size, a thickness and two insets; the
 * area tests pass them to the mask function and to IdealEllipse, and CountMismatches compares the
 * alphas with its default tolerance of 2. The plain tests cover sides that are too short, insets
 * that use up the box and a ring with no room for its hole.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "annotation/EllipseMask.h"
#include "tests/annotation/IdealShape.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

// thickness matters only to the ring tests, so the filled cases leave it at 0. gtest finds the
// friend PrintTo by argument-dependent lookup, and Label gets its text the same way.
struct EllipseCase {
    int width, height;
    double thickness, insetX, insetY;
    friend void PrintTo(const EllipseCase& c, std::ostream* os) {
        *os << c.width << " x " << c.height << " thickness " << c.thickness << " insets "
            << c.insetX << ", " << c.insetY;
    }
};

std::string Label(const EllipseCase& c) {
    return testing::PrintToString(c);
}

// grow is taken off both half axes, so passing the thickness gives the ring's hole: 20 x 12 with
// inset 0.15 has half axes 9.85 and 5.85, and with thickness 1 they become 8.85 and 4.85. Both
// must stay above zero, as ideal::Ellipse divides by them.
auto IdealEllipse(const EllipseCase& c, double grow) {
    return ideal::Ellipse(c.width / 2.0, c.height / 2.0, c.width / 2.0 - c.insetX - grow,
                          c.height / 2.0 - c.insetY - grow);
}

}  // namespace

TEST(CreateEllipseMask, SidesBelowTwoDoNothing) {
    // The odd alpha of 3 is a marker: it survives only if neither call recreates or clears the
    // image.
    CImage image = MakeImage(1, 1, {0, 0, 0, 3});
    CreateEllipseMask(image, 1, 10, 0, 0);
    CreateEllipseRingMask(image, 10, 1, 1, 0, 0);
    EXPECT_EQ(image.GetWidth(), 1);
    EXPECT_EQ(AlphaAt(image, 0, 0), 3);
}

TEST(CreateEllipseMask, InsetsLeavingNoRoomGiveATransparentImage) {
    CImage image;
    // Two insets of 6 take 12 out of a side of 10, yet the image must still get its full size.
    CreateEllipseMask(image, 10, 10, 6, 6);
    ASSERT_EQ(image.GetWidth(), 10);
    ASSERT_EQ(image.GetHeight(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(At(image, x, y), (Pixel{0, 0, 0, 0}));
}

class CreateEllipseArea : public testing::TestWithParam<EllipseCase> {};

TEST_P(CreateEllipseArea, MatchesTheSampledEllipse) {
    const EllipseCase c = GetParam();
    CImage image;
    CreateEllipseMask(image, c.width, c.height, c.insetX, c.insetY);
    ASSERT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(ideal::CountMismatches(image, IdealEllipse(c, 0), Label(c)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CreateEllipseArea,
    testing::Values(EllipseCase{2, 2, 0, 0, 0}, EllipseCase{3, 5, 0, 0, 0},
                    EllipseCase{3, 5, 0, 0, 0.95}, EllipseCase{7, 4, 0, 0.5, 0.2},
                    EllipseCase{9, 9, 0, 0.3, 0.3}, EllipseCase{20, 11, 0, 0.15, 0.15},
                    EllipseCase{61, 40, 0, 1.3, 0.7}, EllipseCase{120, 37, 0, 0, 0}));

class CreateEllipseRingArea : public testing::TestWithParam<EllipseCase> {};

TEST_P(CreateEllipseRingArea, MatchesTheSampledRing) {
    const EllipseCase c = GetParam();
    CImage image;
    CreateEllipseRingMask(image, c.width, c.height, c.thickness, c.insetX, c.insetY);
    ASSERT_EQ(image.GetWidth(), c.width);
    const auto ring = ideal::Difference(IdealEllipse(c, 0), IdealEllipse(c, c.thickness));
    EXPECT_EQ(ideal::CountMismatches(image, ring, Label(c)), 0);
}

// The ring is the outer ellipse's alpha less the inner one's, byte for byte.
TEST_P(CreateEllipseRingArea, IsTheOuterMaskLessTheInnerMask) {
    const EllipseCase c = GetParam();
    CImage ring, outer, inner;
    CreateEllipseRingMask(ring, c.width, c.height, c.thickness, c.insetX, c.insetY);
    CreateEllipseMask(outer, c.width, c.height, c.insetX, c.insetY);
    // The hole is the same ellipse with its insets enlarged by the thickness.
    CreateEllipseMask(inner, c.width, c.height, c.insetX + c.thickness, c.insetY + c.thickness);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Without the max, a difference of -1 would wrap to 255 in the cast to BYTE.
            const Pixel want{0, 0, 0,
                             BYTE(std::max(0, AlphaAt(outer, x, y) - AlphaAt(inner, x, y)))};
            ASSERT_EQ(At(ring, x, y), want) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CreateEllipseRingArea,
                         testing::Values(EllipseCase{20, 12, 1, 0.15, 0.15},
                                         EllipseCase{15, 15, 2.5, 0, 0},
                                         EllipseCase{61, 40, 0.9, 0.5, 0.5},
                                         EllipseCase{81, 50, 4, 0, 0},
                                         EllipseCase{33, 90, 3.3, 1.2, 0.4}));

TEST(CreateEllipseRingMask, NoRoomForTheInnerEllipseGivesTheFilledOne) {
    CImage ring, filled;
    CreateEllipseRingMask(ring, 12, 8, 4, 0.5, 0.5);  // 8 <= 2 * (4 + 0.5)
    CreateEllipseMask(filled, 12, 8, 0.5, 0.5);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(At(ring, x, y), At(filled, x, y));
    // Pixel (6, 4) touches the centre of the 12 x 8 box, so full alpha there rules out two equally
    // empty images.
    EXPECT_EQ(AlphaAt(ring, 6, 4), 255);
}
