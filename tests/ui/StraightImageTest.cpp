/*
 * Checks the conversion of a CImage into an object that holds two sets of pixels, one straight and
 * one premultiplied for drawing. An empty image converts to null, and a source without an alpha
 * channel comes out fully opaque.
 */
#include <gtest/gtest.h>

#include "tests/annotation/PixelTestUtil.h"
#include "ui/StraightImage.h"

TEST(ToGdiplusImage, EmptyImageGivesNull) {
    EXPECT_EQ(ToGdiplusImage(CImage()), nullptr);
}

TEST(ToGdiplusImage, KeepsStraightPixelsAndPremultipliesTheDrawingCopy) {
    CImage image = MakeImage(2, 1);
    // Scaled by 128/255 the channels become 100.4, 50.2 and 25.1, stored as 100, 50 and 25 in the
    // premultiplied copy.
    Put(image, 0, 0, {200, 100, 50, 128});
    Put(image, 1, 0, {255, 255, 255, 0});
    const auto converted = ToGdiplusImage(image);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetWidth(), 2);
    EXPECT_EQ(converted->GetHeight(), 1);
    EXPECT_EQ(At(converted->GetPixels(), 0, 0), (Pixel{200, 100, 50, 128}));
    EXPECT_EQ(At(converted->GetPixels(), 1, 0), (Pixel{255, 255, 255, 0}));
    EXPECT_EQ(At(converted->GetPremultiplied(), 0, 0), (Pixel{100, 50, 25, 128}));
    EXPECT_EQ(At(converted->GetPremultiplied(), 1, 0), (Pixel{0, 0, 0, 0}));
}

TEST(ToGdiplusImage, ImagesWithoutAlphaChannelBecomeOpaque) {
    CImage noAlpha;
    ASSERT_TRUE(noAlpha.Create(1, 1, 32));  // alpha bytes present but not marked as alpha
    std::memcpy(noAlpha.GetPixelAddress(0, 0), Pixel{1, 2, 3, 0}.data(), 4);
    CImage rgb;
    ASSERT_TRUE(rgb.Create(1, 1, 24));
    // A 24-bit pixel is three bytes long, so Pixel's fourth byte must stay out of the copy.
    std::memcpy(rgb.GetPixelAddress(0, 0), Pixel{4, 5, 6, 0}.data(), 3);
    EXPECT_EQ(At(ToGdiplusImage(noAlpha)->GetPixels(), 0, 0), (Pixel{1, 2, 3, 255}));
    EXPECT_EQ(At(ToGdiplusImage(rgb)->GetPixels(), 0, 0), (Pixel{4, 5, 6, 255}));
}
