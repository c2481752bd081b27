// Small helpers for exact-pixel tests of 32-bit images.
#pragma once

#include <array>
#include <cstring>

#include "annotation/CImage.h"

using Pixel = std::array<BYTE, 4>;  // blue, green, red, alpha

inline Pixel At(const CImage& image, int x, int y) {
    Pixel p;
    std::memcpy(p.data(), image.GetPixelAddress(x, y), 4);
    return p;
}

inline void Put(CImage& image, int x, int y, Pixel p) {
    std::memcpy(image.GetPixelAddress(x, y), p.data(), 4);
}

inline int AlphaAt(const CImage& image, int x, int y) {
    return image.GetPixelAddress(x, y)[3];
}

// A zeroed 32-bit image with an alpha channel, every pixel set to fill.
inline CImage MakeImage(int width, int height, Pixel fill = {0, 0, 0, 0}) {
    CImage image;
    image.Create(width, height, 32, CImage::createAlphaChannel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Put(image, x, y, fill);
    return image;
}
