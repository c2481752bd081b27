#include "capture/SolidFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void BlendSolidRect(CImage& image, const RECT& r, const BYTE pixel[4]) {
    RECT area;
    if (image.IsNull() || image.GetBPP() != 32 ||
        !IntersectRect(&area, r, RECT{0, 0, image.GetWidth(), image.GetHeight()}))
        return;
    const int count = RectWidth(area);
    const unsigned sa = pixel[3];
    if (sa == 0 && !(pixel[0] | pixel[1] | pixel[2])) return;
    if (sa == 255) {
        std::uint32_t value;
        std::memcpy(&value, pixel, 4);
        for (int y = area.top; y < area.bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.GetPixelAddress(area.left, y));
            std::fill(row, row + count, value);
        }
        return;
    }
    // d * (255 - sa) / 255 for every d, then plus s, capped: one table per byte lane.
    BYTE table[4][256];
    for (int k = 0; k < 4; ++k)
        for (unsigned d = 0; d < 256; ++d)
            table[k][d] = BYTE(std::min(255u, pixel[k] + d * (255u - sa) / 255u));
    for (int y = area.top; y < area.bottom; ++y) {
        BYTE* p = image.GetPixelAddress(area.left, y);
        for (int x = 0; x < count; ++x, p += 4) {
            p[0] = table[0][p[0]];
            p[1] = table[1][p[1]];
            p[2] = table[2][p[2]];
            p[3] = table[3][p[3]];
        }
    }
}
