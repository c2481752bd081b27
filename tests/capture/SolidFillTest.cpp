/*
 * Checks that BlendSolidRect changes a picture byte for byte as drawing a stretched uniform image
 * over the same rectangle does, for opaque, translucent and fully transparent fills.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "annotation/ImageCreate.h"
#include "capture/SolidFill.h"

namespace {

// A picture with every byte value somewhere.
CImage Gradient() {
    CImage image;
    image.Create(64, -16, 32, CImage::createAlphaChannel);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            const int v = y * 64 + x;
            p[0] = BYTE(v), p[1] = BYTE(v * 7), p[2] = BYTE(255 - v), p[3] = BYTE(v * 3);
        }
    return image;
}

TEST(SolidFill, GivesTheBytesOfAStretchedUniformPicture) {
    struct Case {
        COLORREF colour;
        BYTE alpha;
    } cases[] = {{0, 154}, {0x00FFAE00, 255}, {0x00FFFFFF, 204}, {0, 0}};
    for (const Case& c : cases) {
        CImage solid;
        CreateSolid(solid, 10, 10, c.colour, c.alpha);
        CImage expected = Gradient(), actual = Gradient();
        // The target starts at (-3, 2) and is 40 by 30, so it ends at (37, 32). On the 64 by 16
        // picture both calls must clip it to columns 0 to 36 and rows 2 to 15.
        solid.Draw(expected, -3, 2, 40, 30);
        BlendSolidRect(actual, RECT{-3, 2, 37, 32}, solid.GetPixelAddress(0, 0));
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(0, std::memcmp(expected.GetPixelAddress(0, y), actual.GetPixelAddress(0, y),
                                     64 * 4))
                << "row " << y << " alpha " << int(c.alpha);
    }
}

}  // namespace
