/*
 * Checks how an icon is picked and scaled from a pair of PNG resources, one small and one large.
 * The base size must give the small picture pixel for pixel, sizes in between are compared with
 * the large picture by dimensions and average alpha, and a size too big for it must give the large
 * one unscaled. Reference pictures come from LoadPngResource, so no image content is written down
 * here.
 */
#include <gtest/gtest.h>

#include "tests/annotation/PixelTestUtil.h"
#include "ui/PngResource.h"
#include "ui/SkinImage.h"

namespace {

bool SamePixels(const CImage& a, const CImage& b) {
    // Unequal sizes end the comparison here, which keeps the loops below inside both pictures.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (At(a, x, y) != At(b, x, y)) return false;
    return true;
}

}  // namespace

TEST(LoadSkinIcon, BaseSizeLoadsTheSmallPictureUntouched) {
    for (bool premultiply : {false, true}) {
        CImage icon, small;
        LoadSkinIcon(icon, 240, 640, 16, 16, premultiply);
        LoadPngResource(small, 240, premultiply);
        EXPECT_TRUE(SamePixels(icon, small));
    }
}

// Total alpha of a picture over its area: how much of it the icon covers, which area
// averaging keeps whatever the size.
double Coverage(const CImage& image) {
    double sum = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) sum += At(image, x, y)[3];
    return sum / (double(image.GetWidth()) * image.GetHeight() * 255.0);
}

TEST(LoadSkinIcon, OtherSizesAreShrunkFromTheLargePicture) {
    struct Case {
        unsigned smallId, largeId;
        int base, size;  // the size a caller asks for at scale 1.25, 1.5 or 2.0
    };
    for (const Case c : {Case{240, 640, 16, 20}, Case{223, 637, 16, 24}, Case{242, 642, 16, 32},
                         Case{309, 709, 21, 27}, Case{390, 790, 19, 23}, Case{397, 797, 19, 39},
                         Case{462, 464, 20, 25}}) {
        CImage large;
        // Premultiplying scales colour and leaves alpha alone, so this one straight load gives the
        // coverage to expect in both passes.
        LoadPngResource(large, c.largeId, false);
        for (bool premultiply : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.largeId << " at " << c.size << ", premultiply " << premultiply);
            CImage icon;
            LoadSkinIcon(icon, c.smallId, c.largeId, c.base, c.size, premultiply);
            ASSERT_EQ(icon.GetWidth(), c.size);
            ASSERT_EQ(icon.GetHeight(), c.size);
            // Each target pixel's alpha is within a rounding step of its footprint's mean.
            EXPECT_NEAR(Coverage(icon), Coverage(large), 0.5 / 255 + 1e-9);
            if (!premultiply) continue;
            for (int y = 0; y < c.size; ++y)
                for (int x = 0; x < c.size; ++x) {
                    // Premultiplied colour cannot exceed alpha: {100, 50, 25, 128} is possible,
                    // {200, 100, 50, 128} is not. Shrinking must keep to that.
                    const Pixel p = At(icon, x, y);
                    for (int k = 0; k < 3; ++k) ASSERT_LE(p[k], p[3]) << x << "," << y;
                }
        }
    }
}

TEST(LoadSkinIcon, SizeBeyondTheLargePictureGivesTheLargePictureAsItIs) {
    CImage icon, large;
    LoadSkinIcon(icon, 309, 709, 21, 100, false);
    LoadPngResource(large, 709, false);
    // The large picture's own width, four times the base of 21, and not the 100 asked for.
    EXPECT_EQ(icon.GetWidth(), 84);
    EXPECT_TRUE(SamePixels(icon, large));
}
