/*
 * Checks the functions that make new images: solid fills, two kinds of frame and deep copies. Many
 * of the tests hand over an image that already has content, to show that its old size and pixels
 * are replaced. Colours are given as COLORREF and expected as blue, green, red, alpha. The copy
 * tests also cover memory with padded rows, 24-bit images, an empty source and an image copied
 * onto itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "annotation/ImageCreate.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

// Only pixels that the image has are compared, so its size needs a check of its own. The ASSERT
// leaves this helper at the first mismatch, not the calling test.
void ExpectAll(const CImage& image, Pixel want) {
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            ASSERT_EQ(At(image, x, y), want) << x << "," << y;
}

}  // namespace

TEST(CreateSolid, PremultipliesTheColourUnlessOpaque) {
    CImage image = MakeImage(1, 1, {1, 1, 1, 1});
    CreateSolid(image, 10, 10, 0x000000, 154);
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_TRUE(image.HasAlphaChannel());
    // A negative pitch means that the rows are stored bottom up.
    EXPECT_LT(image.GetPitch(), 0);
    ExpectAll(image, {0, 0, 0, 154});
    CreateSolid(image, 1, 1, 0xFFAE00, 255);
    ExpectAll(image, {0xFF, 0xAE, 0x00, 255});
    // At alpha 128 the colour is scaled and cut: 10 gives 5.02, so 5, 100 gives 50.2, so 50, and
    // 255 gives 128.
    CreateSolid(image, 2, 1, RGB(255, 100, 10), 128);
    ExpectAll(image, {5, 50, 128, 128});
}

TEST(CreateSolid, FailedCreationLeavesTheImageEmpty) {
    CImage image = MakeImage(2, 2);
    // Width 0 cannot be created, and the former 2 x 2 image must be gone as well.
    CreateSolid(image, 0, 5, 0xFFFFFF, 255);
    EXPECT_TRUE(image.IsNull());
}

TEST(CreateCornerlessFrame, OpaqueEdgesAndFullyTransparentCorners) {
    CImage image;
    CreateCornerlessFrame(image, 4, 3, RGB(1, 2, 3));
    const Pixel o{0, 0, 0, 0}, c{3, 2, 1, 255};
    const Pixel want[3][4] = {{o, c, c, o}, {c, o, o, c}, {o, c, c, o}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(image, x, y), want[y][x]) << x << "," << y;
}

TEST(CreateBorder, FrameOfTheGivenThickness) {
    CImage image;
    CreateBorder(image, 6, 5, 2, RGB(9, 8, 7));
    const Pixel o{0, 0, 0, 0}, c{7, 8, 9, 255};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // A thickness of 2 on a 6 x 5 image leaves only columns 2 and 3 of row 2 open.
            const bool inside = x >= 2 && x < 4 && y == 2;
            EXPECT_EQ(At(image, x, y), inside ? o : c) << x << "," << y;
        }
}

TEST(CreateBorder, FillsEverythingWhenTheFrameMeetsItself) {
    CImage image;
    // The height of 30 would leave room, but the shorter side alone is enough to fill the image.
    CreateBorder(image, 10, 30, 5, RGB(1, 1, 1));  // 2 * 5 is not below 10
    ExpectAll(image, {1, 1, 1, 255});
    CreateBorder(image, 3, 3, 0, RGB(1, 1, 1));
    ExpectAll(image, {0, 0, 0, 0});
}

TEST(CloneImage, DeepCopyOfEveryPixel) {
    CImage source = MakeImage(3, 2);
    Put(source, 2, 1, {1, 2, 3, 4});
    CImage copy = MakeImage(7, 7, {9, 9, 9, 9});
    CloneImage(copy, source);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetHeight(), 2);
    EXPECT_TRUE(copy.HasAlphaChannel());
    EXPECT_EQ(At(copy, 2, 1), (Pixel{1, 2, 3, 4}));
    // Changing the source after the copy shows that the two do not share pixels.
    Put(source, 2, 1, {0, 0, 0, 0});
    EXPECT_EQ(At(copy, 2, 1), (Pixel{1, 2, 3, 4}));
}

TEST(CloneImage, CopiesAViewWithPaddedRowsIntoAnImageOfItsOwn) {
    // Top-down foreign memory, two pixels wide with a pitch of three pixels.
    std::vector<std::uint32_t> frame = {0x01010101, 0x02020202, 0xEEEEEEEE,
                                        0x03030303, 0x04040404, 0xEEEEEEEE};
    CImage view;
    // The pitch is 12 bytes, three pixels of four bytes, and the third is padding that must not
    // reach the copy.
    view.Attach(frame.data(), 2, 2, 12);
    CImage copy;
    CloneImage(copy, view);
    ASSERT_EQ(copy.GetWidth(), 2);
    // The copy has rows of 2 * 4 bytes stored bottom up, so neither the view's pitch nor its row
    // direction is carried over.
    EXPECT_EQ(copy.GetPitch(), -8);
    EXPECT_EQ(At(copy, 1, 0), (Pixel{2, 2, 2, 2}));
    EXPECT_EQ(At(copy, 0, 1), (Pixel{3, 3, 3, 3}));
}

TEST(CloneImage, KeepsOtherDepthsWithoutAlphaAndIgnoresEmptySources) {
    CImage source;
    source.Create(3, 1, 24);
    source.GetPixelAddress(2, 0)[2] = 42;
    CImage copy;
    CloneImage(copy, source);
    EXPECT_EQ(copy.GetBPP(), 24);
    EXPECT_FALSE(copy.HasAlphaChannel());
    EXPECT_EQ(copy.GetPixelAddress(2, 0)[2], 42);

    // An empty source leaves the earlier copy in place. Copying an image onto itself must not lose
    // its pixels either.
    CloneImage(copy, CImage());
    EXPECT_EQ(copy.GetBPP(), 24);
    CloneImage(copy, copy);
    EXPECT_EQ(copy.GetPixelAddress(2, 0)[2], 42);
}
