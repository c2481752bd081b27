// Helpers shared by the primitives and mask builders; internal to the annotation library.
#pragma once

#include "annotation/CImage.h"

// True when the primitives may work on the image: it holds pixels and has 32 bits each.
inline bool IsPixelImage(const CImage& image) {
    return !image.IsNull() && image.GetBPP() == 32;
}

// Calls fn(pixel, x, y) for every pixel, row by row from the top; pixel points at the
// pixel's blue byte.
template <class Fn>
void ForEachPixel(CImage& image, Fn fn) {
    // Sizes in locals: stores through the byte pointer could otherwise alias them.
    const int width = image.GetWidth(), height = image.GetHeight();
    for (int y = 0; y < height; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, p += 4) fn(p, x, y);
    }
}

// Creates a zeroed bottom-up 32-bit image with an alpha channel, the form of every layer and
// mask the program makes.
inline bool CreateLayer(CImage& image, int width, int height) {
    return image.Create(width, height, 32, CImage::createAlphaChannel);
}
