/*
 * Pins the colour functions to exact bytes on images of a few pixels. Expected pixels are written
 * blue, green, red, alpha, the reverse of the arguments of RGB, and fractions are cut off, not
 * rounded. The flag at the end of Colorize and VerticalGradient chooses premultiplied colour,
 * which is scaled by the pixel's alpha, or straight colour, which is not.
 */
#include <gtest/gtest.h>

#include "annotation/ImageColour.h"
#include "tests/annotation/PixelTestUtil.h"

TEST(Colorize, PremultipliedScalesByAlphaAndClearsTransparentPixels) {
    CImage image = MakeImage(3, 1);
    Put(image, 0, 0, {9, 9, 9, 0});  // stale colour under alpha 0
    Put(image, 1, 0, {0, 0, 0, 128});
    Put(image, 2, 0, {0, 0, 0, 255});
    Colorize(image, RGB(0x10, 0x80, 0xFF), true);
    EXPECT_EQ(At(image, 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(At(image, 1, 0), (Pixel{128, 64, 8, 128}));  // 255*128/255, 128*128/255, 16*128/255
    EXPECT_EQ(At(image, 2, 0), (Pixel{0xFF, 0x80, 0x10, 255}));
}

// Pixel 0 keeps alpha 0 and still receives the colour, where the premultiplied form would clear it
// to zero.
TEST(Colorize, StraightSetsColourEvenUnderAlphaZero) {
    CImage image = MakeImage(2, 1);
    Put(image, 1, 0, {0, 0, 0, 77});
    Colorize(image, RGB(1, 2, 3), false);
    EXPECT_EQ(At(image, 0, 0), (Pixel{3, 2, 1, 0}));
    EXPECT_EQ(At(image, 1, 0), (Pixel{3, 2, 1, 77}));
}

TEST(Primitives, LeaveEmptyAndShallowImagesAlone) {
    CImage empty;
    Colorize(empty, RGB(1, 2, 3), true);
    SetPeakAlpha(empty, 10);
    VerticalGradient(empty, 0, 0xFFFFFF, false);
    RadialGradient(empty, 0, 0xFFFFFF, 0, 0, 3);
    EXPECT_TRUE(empty.IsNull());
    CImage shallow;
    shallow.Create(2, 2, 24);
    // White is used because the new 24-bit image is expected to hold zeros, so a single written
    // byte would show.
    Colorize(shallow, 0xFFFFFF, false);
    VerticalGradient(shallow, 0xFFFFFF, 0xFFFFFF, false);
    EXPECT_EQ(shallow.GetPixelAddress(0, 0)[0], 0);
}

// The first two fields are the alphas before the call and the last two the alphas after it; peak
// is the value asked for.
struct PeakCase {
    BYTE largest, other, peak, wantLargest, wantOther;
};

class SetPeakAlphaTest : public testing::TestWithParam<PeakCase> {};

TEST_P(SetPeakAlphaTest, RescalesSoTheLargestBecomesPeak) {
    const PeakCase c = GetParam();
    CImage image = MakeImage(3, 1);
    Put(image, 0, 0, {1, 2, 3, c.largest});
    Put(image, 1, 0, {4, 5, 6, c.other});
    SetPeakAlpha(image, c.peak);
    EXPECT_EQ(At(image, 0, 0), (Pixel{1, 2, 3, c.wantLargest}));
    EXPECT_EQ(At(image, 1, 0), (Pixel{4, 5, 6, c.wantOther}));
    // The third pixel starts at alpha 0 and must stay there, since scaling cannot make a
    // transparent pixel visible.
    EXPECT_EQ(AlphaAt(image, 2, 0), 0);
}

// The smaller alpha is scaled by peak / largest and cut: 50 * 255 / 100 = 127.5 gives 127, and 3 *
// 61 / 7 = 26.1 gives 26. In the last case the largest must still reach 61 and not be cut to 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetPeakAlphaTest,
    testing::Values(PeakCase{255, 128, 200, 200, 100},  // trunc(128 * 200 / 255)
                    PeakCase{200, 128, 200, 200, 128},  // already at peak: unchanged
                    PeakCase{0, 0, 200, 0, 0},          // all transparent: unchanged
                    PeakCase{100, 50, 255, 255, 127},   // raised
                    PeakCase{7, 3, 61, 61, 26}));       // 7 * (61 / 7.0) is 60.999... as a double

// Row y is weighted (y + 1) / height towards the bottom colour, so a single row has weight 1.
TEST(VerticalGradient, OneRowIsTheBottomColour) {
    CImage image = MakeImage(2, 1, {0, 0, 0, 51});
    VerticalGradient(image, RGB(10, 20, 30), RGB(200, 100, 50), false);
    EXPECT_EQ(At(image, 1, 0), (Pixel{50, 100, 200, 51}));
}

TEST(VerticalGradient, TwoRowsStartHalfWay) {
    CImage image = MakeImage(1, 2, {0, 0, 0, 255});
    // 0x0000FF is red in a COLORREF, hence byte 2 below. The top row has weight 1 / 2, and 127.5
    // is cut to 127.
    VerticalGradient(image, 0x000000, 0x0000FF, false);
    EXPECT_EQ(At(image, 0, 0)[2], 127);
    EXPECT_EQ(At(image, 0, 1)[2], 255);
}

TEST(VerticalGradient, PremultipliedScalesEachRowByAlpha) {
    CImage image = MakeImage(1, 3, {0, 0, 0, 128});
    // Rows: 255 * (1 / 3), 255 * (2 / 3), 255 -> 85, 170, 255, then times 128 / 255.
    VerticalGradient(image, 0x000000, 0xFFFFFF, true);
    EXPECT_EQ(At(image, 0, 0), (Pixel{42, 42, 42, 128}));
    EXPECT_EQ(At(image, 0, 1), (Pixel{85, 85, 85, 128}));
    EXPECT_EQ(At(image, 0, 2), (Pixel{128, 128, 128, 128}));
}

TEST(RadialGradient, ModeFourFromTheCorner) {
    CImage image = MakeImage(3, 3, {0, 0, 0, 255});
    Put(image, 2, 0, {7, 7, 7, 0});
    const COLORREF inner = RGB(255, 0, 0), outer = RGB(0, 0, 255);
    // The distance is divided by that to the far corner of the image, sqrt(3 * 3 + 3 * 3) =
    // sqrt(18). The last pixel is measured from (2, 2), so it does not reach the pure outer
    // colour.
    RadialGradient(image, inner, outer, 0.0, 0.0, 4);
    EXPECT_EQ(At(image, 0, 0), (Pixel{0, 0, 255, 255}));  // t = 0: the inner colour exactly
    EXPECT_EQ(At(image, 2, 0), (Pixel{0, 0, 0, 0}));      // alpha 0 clears the colour
    // Pixel (2, 2): t = sqrt(8) / sqrt(18), f = 1 - 8 / 18 = 5 / 9.
    EXPECT_EQ(At(image, 2, 2),
              (Pixel{113, 0, 141, 255}));  // 255 * 4 / 9 = 113.3, 255 * 5 / 9 = 141.7
}

TEST(RadialGradient, PremultipliesAndUnknownModeIsTheInnerColour) {
    CImage image = MakeImage(2, 2, {0, 0, 0, 100});
    // Mode 0 keeps the inner colour at full weight. Alpha 100 then scales it: 255 becomes 100 and
    // 128 becomes 50.2, cut to 50.
    RadialGradient(image, RGB(255, 128, 0), RGB(0, 0, 255), 1.0, 1.0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(image, x, y), (Pixel{0, 50, 100, 100}));
}

struct ModeCase {
    int mode;
    int white;  // colour byte at pixel (2, 0) of a 5 x 1 opaque image, white to black
};

class RadialGradientModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(RadialGradientModeTest, WeightsTheInnerColourByMode) {
    // Centre (0, 0): R = sqrt(26), pixel (2, 0) has t = 2 / sqrt(26) = 0.392.
    CImage image = MakeImage(5, 1, {0, 0, 0, 255});
    RadialGradient(image, RGB(255, 255, 255), 0, 0.0, 0.0, GetParam().mode);
    EXPECT_EQ(At(image, 2, 0),
              (Pixel{BYTE(GetParam().white), BYTE(GetParam().white), BYTE(GetParam().white), 255}));
}

// With t = 0.392 the bytes agree with these weights: mode 3 is 1 - t (154.98), mode 2 its square
// (94.2), mode 4 is 1 - t * t (215.8), mode 5 the square root of that (234.6) and mode 1 is 1 -
// sqrt(1 - (1 - t)^2) (52.5). Mode 9 is unknown and gives the inner colour.
INSTANTIATE_TEST_SUITE_P(Modes, RadialGradientModeTest,
                         testing::Values(ModeCase{1, 52}, ModeCase{2, 94}, ModeCase{3, 154},
                                         ModeCase{4, 215}, ModeCase{5, 234}, ModeCase{9, 255}));
