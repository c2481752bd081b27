// A picture pasted from the clipboard (PNG bytes, as wl-paste gives them) against what a
// test expects pixel by pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "annotation/CImage.h"
#include "ui/PngDecode.h"

namespace tests::wayland {

// How many pixels of png differ from expected(x, y) (0xFFRRGGBB); -1 when png is not a
// picture of width x height.
inline int PastedPixelsDiffering(const std::string& png, int width, int height,
                                 const std::function<std::uint32_t(int x, int y)>& expected) {
    CImage image;
    if (!DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), image) ||
        image.GetWidth() != width || image.GetHeight() != height)
        return -1;
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* bgr = image.GetPixelAddress(x, y);  // B, G, R (and A)
            const std::uint32_t rgb = 0xFF000000u | (std::uint32_t(bgr[2]) << 16) |
                                      (std::uint32_t(bgr[1]) << 8) | bgr[0];
            differing += rgb != expected(x, y);
        }
    return differing;
}

}  // namespace tests::wayland
