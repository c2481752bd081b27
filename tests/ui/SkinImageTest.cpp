#include <gtest/gtest.h>

#include "tests/annotation/PixelTestUtil.h"
#include "ui/PngResource.h"
#include "ui/ShrinkImage.h"
#include "ui/SkinImage.h"

namespace {

bool SamePixels(const CImage& a, const CImage& b) {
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

TEST(LoadSkinIcon, OtherSizesAreShrunkFromTheLargePicture) {
    struct Case {
        unsigned smallId, largeId;
        int base, size;  // the size a caller asks for at scale 1.25, 1.5 or 2.0
    };
    for (const Case c : {Case{240, 640, 16, 20}, Case{223, 637, 16, 24}, Case{242, 642, 16, 32},
                         Case{309, 709, 21, 27}, Case{390, 790, 19, 23}, Case{397, 797, 19, 39},
                         Case{462, 464, 20, 25}}) {
        for (bool premultiply : {false, true}) {
            CImage icon, large, expected;
            LoadSkinIcon(icon, c.smallId, c.largeId, c.base, c.size, premultiply);
            LoadPngResource(large, c.largeId, premultiply);
            ShrinkImage(expected, c.size, c.size, large, premultiply);
            EXPECT_EQ(icon.GetWidth(), c.size) << c.largeId;
            EXPECT_EQ(icon.GetHeight(), c.size) << c.largeId;
            EXPECT_TRUE(SamePixels(icon, expected)) << c.largeId << " at " << c.size;
        }
    }
}

TEST(LoadSkinIcon, SizeBeyondTheLargePictureGivesTheLargePictureAsItIs) {
    CImage icon, large;
    LoadSkinIcon(icon, 309, 709, 21, 100, false);
    LoadPngResource(large, 709, false);
    EXPECT_EQ(icon.GetWidth(), 84);
    EXPECT_TRUE(SamePixels(icon, large));
}
