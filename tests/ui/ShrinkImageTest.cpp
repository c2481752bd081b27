#include <gtest/gtest.h>

#include "tests/annotation/PixelTestUtil.h"
#include "ui/ShrinkImage.h"

namespace {

// A 64 x 64 icon of one colour whose outer ring, two pixels wide, is fully transparent; the
// transparent pixels carry a different colour that must not leak into the result.
CImage RingedIcon(Pixel colour) {
    CImage icon = MakeImage(64, 64, {255, 255, 255, 0});
    for (int y = 2; y < 62; ++y)
        for (int x = 2; x < 62; ++x) Put(icon, x, y, colour);
    return icon;
}

// A 5 x 2 source shrunk to 2 x 1: footprints of 2.5 x 2 source pixels, so the middle column
// counts half for each target pixel.
CImage FiveColumns(Pixel c0, Pixel c1, Pixel c2, Pixel c3, Pixel c4) {
    CImage image = MakeImage(5, 2);
    for (int y = 0; y < 2; ++y) {
        Put(image, 0, y, c0);
        Put(image, 1, y, c1);
        Put(image, 2, y, c2);
        Put(image, 3, y, c3);
        Put(image, 4, y, c4);
    }
    return image;
}

}  // namespace

TEST(ShrinkImage, StraightEdgeKeepsItsColourAndLosesTheTransparentShareOfAlpha) {
    const CImage icon = RingedIcon({200, 100, 50, 255});
    CImage small;
    ShrinkImage(small, 16, 16, icon, false);
    ASSERT_EQ(small.GetWidth(), 16);
    ASSERT_EQ(small.GetHeight(), 16);
    EXPECT_EQ(small.GetBPP(), 32);
    EXPECT_TRUE(small.HasAlphaChannel());
    EXPECT_EQ(At(small, 8, 8), (Pixel{200, 100, 50, 255}));
    // Half of an edge footprint is transparent: 127.5 does not round up.
    EXPECT_EQ(At(small, 0, 8), (Pixel{200, 100, 50, 127}));
    EXPECT_EQ(At(small, 15, 8), (Pixel{200, 100, 50, 127}));
    // A quarter of a corner footprint is visible: 63.75 rounds to 64.
    EXPECT_EQ(At(small, 0, 0), (Pixel{200, 100, 50, 64}));
}

TEST(ShrinkImage, PremultipliedEdgeLosesTheTransparentShareOfColourToo) {
    CImage icon = RingedIcon({200, 100, 50, 255});
    CImage small;
    ShrinkImage(small, 16, 16, icon, true);
    EXPECT_EQ(At(small, 8, 8), (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(At(small, 0, 8), (Pixel{100, 50, 25, 127}));
    EXPECT_EQ(At(small, 0, 0), (Pixel{50, 25, 12, 64}));  // 12.5 rounds down, 63.75 up
}

TEST(ShrinkImage, PartlyCoveredSourcePixelsCountWithTheirCoveredArea) {
    const CImage src = FiveColumns({10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255},
                                   {40, 0, 0, 255}, {50, 0, 0, 255});
    CImage dst;
    ShrinkImage(dst, 2, 1, src, false);
    EXPECT_EQ(At(dst, 0, 0), (Pixel{18, 0, 0, 255}));  // (10 + 20 + 30 / 2) / 2.5
    EXPECT_EQ(At(dst, 1, 0), (Pixel{42, 0, 0, 255}));  // (30 / 2 + 40 + 50) / 2.5
}

TEST(ShrinkImage, TransparentSourcePixelsAddNeitherWeightNorColour) {
    // Column 1 is transparent but white: straight colour averages columns 0 and half of 2.
    const CImage src = FiveColumns({10, 0, 0, 255}, {255, 255, 255, 0}, {40, 0, 0, 255},
                                   {40, 0, 0, 255}, {40, 0, 0, 255});
    CImage straight, premultiplied;
    ShrinkImage(straight, 2, 1, src, false);
    ShrinkImage(premultiplied, 2, 1, src, true);
    EXPECT_EQ(At(straight, 0, 0), (Pixel{20, 0, 0, 153}));  // (10 + 40 / 2) / 1.5; 255 * 1.5 / 2.5
    EXPECT_EQ(At(premultiplied, 0, 0), (Pixel{12, 0, 0, 153}));  // (10 + 40 / 2) / 2.5
}

TEST(ShrinkImage, FullyTransparentBlockGivesAnAllZeroPixel) {
    CImage src = MakeImage(8, 8, {90, 90, 90, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) Put(src, x, y, {255, 255, 255, 0});
    for (bool premultiplied : {false, true}) {
        CImage dst;
        ShrinkImage(dst, 2, 2, src, premultiplied);
        EXPECT_EQ(At(dst, 0, 0), (Pixel{0, 0, 0, 0}));
        EXPECT_EQ(At(dst, 1, 1), (Pixel{90, 90, 90, 255}));
    }
}

TEST(ShrinkImage, TargetNotSmallerInBothDirectionsGivesACopyAtTheSourceSize) {
    const CImage src = FiveColumns({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16},
                                   {17, 18, 19, 20});
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{10, 10}, Case{5, 1}, Case{2, 2}}) {
        CImage dst = MakeImage(3, 3, {1, 1, 1, 1});
        ShrinkImage(dst, c.width, c.height, src, false);
        ASSERT_EQ(dst.GetWidth(), 5) << c.width << " x " << c.height;
        ASSERT_EQ(dst.GetHeight(), 2);
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(dst, x, 1), At(src, x, 1));
    }
}

TEST(ShrinkImage, EmptySourceLeavesTheTargetAlone) {
    CImage dst = MakeImage(2, 2, {7, 7, 7, 7});
    ShrinkImage(dst, 1, 1, CImage(), false);
    ASSERT_EQ(dst.GetWidth(), 2);
    EXPECT_EQ(At(dst, 1, 1), (Pixel{7, 7, 7, 7}));
}

TEST(ShrinkImage, MayShrinkAnImageIntoItself) {
    CImage image = RingedIcon({200, 100, 50, 255});
    ShrinkImage(image, 16, 16, image, false);
    ASSERT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(At(image, 0, 8), (Pixel{200, 100, 50, 127}));
}

TEST(ShrinkImage, TwentyFourBitSourceAveragesEveryPixelIntoTwentyFourBits) {
    CImage src;
    ASSERT_TRUE(src.Create(4, 2, 24));
    for (int x = 0; x < 4; ++x) {
        src.GetPixelAddress(x, 0)[0] = BYTE(x == 0 ? 0 : 100);  // blue 0 must not be skipped
        src.GetPixelAddress(x, 1)[0] = 100;
    }
    CImage dst;
    ShrinkImage(dst, 1, 1, src, false);
    ASSERT_EQ(dst.GetBPP(), 24);
    EXPECT_FALSE(dst.HasAlphaChannel());
    EXPECT_EQ(dst.GetPixelAddress(0, 0)[0], 87);  // 700 / 8 = 87.5 rounds down
}
