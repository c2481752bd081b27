// The known picture the tests' client shows on each output: every pixel of an output's
// own pixels different from its neighbours, and the outputs different from each other.
#pragma once

#include <cstdint>

namespace tests::wayland {

// 0xXXRRGGBB (XRGB8888) for pixel (x, y) of output number index.
inline std::uint32_t PatternPixel(int index, int x, int y) {
    const std::uint32_t r = std::uint32_t(index * 97 + (x >> 8) * 29 + (y >> 8) * 53) & 0xFF;
    const std::uint32_t g = std::uint32_t(x * 7 + y * 3) & 0xFF;
    const std::uint32_t b = std::uint32_t(x * 3 + y * 11 + index * 40) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace tests::wayland
