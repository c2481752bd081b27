#include "annotation/ImageCreate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "annotation/PixelAccess.h"

namespace {

inline void SetPixel(CImage& image, int x, int y, const BYTE bgra[4]) {
    std::memcpy(image.GetPixelAddress(x, y), bgra, 4);
}

// count pixels from p on, all set to bgra.
inline void FillPixels(BYTE* p, int count, const BYTE bgra[4]) {
    std::uint32_t value;
    std::memcpy(&value, bgra, 4);
    for (int i = 0; i < count; ++i) std::memcpy(p + 4 * i, &value, 4);
}

// Recreates the image and returns the opaque pixel of colour, or false when creation failed.
bool CreateOpaque(CImage& image, int width, int height, COLORREF colour, BYTE bgra[4]) {
    image.Destroy();
    if (!CreateLayer(image, width, height)) return false;
    bgra[0] = GetBValue(colour);
    bgra[1] = GetGValue(colour);
    bgra[2] = GetRValue(colour);
    bgra[3] = 255;
    return true;
}

}  // namespace

void CreateSolid(CImage& image, int width, int height, COLORREF colour, BYTE alpha) {
    BYTE pixel[4];
    if (!CreateOpaque(image, width, height, colour, pixel)) return;
    for (int k = 0; k < 3; ++k) pixel[k] = BYTE(pixel[k] * unsigned(alpha) / 255);
    pixel[3] = alpha;
    ForEachPixel(image, [&](BYTE* p, int, int) { std::memcpy(p, pixel, 4); });
}

void CreateCornerlessFrame(CImage& image, int width, int height, COLORREF colour) {
    BYTE pixel[4];
    if (!CreateOpaque(image, width, height, colour, pixel)) return;
    for (int x = 1; x < width - 1; ++x) {
        SetPixel(image, x, 0, pixel);
        SetPixel(image, x, height - 1, pixel);
    }
    for (int y = 1; y < height - 1; ++y) {
        SetPixel(image, 0, y, pixel);
        SetPixel(image, width - 1, y, pixel);
    }
}

void CreateBorder(CImage& image, int width, int height, int thickness, COLORREF colour) {
    BYTE pixel[4];
    if (!CreateOpaque(image, width, height, colour, pixel)) return;
    const bool open = 2 * thickness < width && 2 * thickness < height;
    // The new image is all zero, so only the frame's own pixels are written: whole rows at
    // the top and bottom, the two sides in between.
    const int side = open ? std::max(thickness, 0) : width;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        if (!open || y < thickness || y >= height - thickness) {
            FillPixels(row, width, pixel);
        } else {
            FillPixels(row, side, pixel);
            FillPixels(row + 4 * (width - side), side, pixel);
        }
    }
}

void CloneImage(CImage& dest, const CImage& source) {
    if (source.IsNull() || &dest == &source) return;
    dest.Destroy();
    const bool full = source.GetBPP() == 32;
    if (!dest.Create(source.GetWidth(), source.GetHeight(), source.GetBPP(),
                     full ? CImage::createAlphaChannel : 0))
        return;
    // Row by row, each image stepping by its own pitch; a view's pitch may carry padding
    // beyond the pixels, so only the copy's own row length is copied.
    const std::size_t rowBytes = std::size_t(std::abs(dest.GetPitch()));
    for (int y = 0; y < source.GetHeight(); ++y)
        std::memcpy(dest.GetPixelAddress(0, y), source.GetPixelAddress(0, y), rowBytes);
}
