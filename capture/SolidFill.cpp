#include "capture/SolidFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
#define TESSEL_SOLID_SSE2 1
// Four pixels at a time: floor(d * k / 255) is ((d * k + 1) * 257) >> 16 exactly for
// d * k <= 65025, one high multiply per 16-bit lane; the add of s saturates at 255 as the
// formula's min does. Returns how many pixels it did (a multiple of four).
int BlendSolidRowSse2(BYTE* row, int count, const BYTE pixel[4]) {
    std::uint32_t packed;
    std::memcpy(&packed, pixel, 4);
    const __m128i source = _mm_set1_epi32(int(packed));
    const __m128i keep = _mm_set1_epi16(short(255 - pixel[3]));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i by257 = _mm_set1_epi16(257);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(row + 4 * x);
        const __m128i d = _mm_loadu_si128(at);
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep);
        lo = _mm_mulhi_epu16(_mm_add_epi16(lo, one), by257);
        hi = _mm_mulhi_epu16(_mm_add_epi16(hi, one), by257);
        _mm_storeu_si128(at, _mm_adds_epu8(_mm_packus_epi16(lo, hi), source));
    }
    return x;
}
#endif

}  // namespace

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
        int x = 0;
#if TESSEL_SOLID_SSE2
        x = BlendSolidRowSse2(p, count, pixel);
        p += 4 * x;
#endif
        for (; x < count; ++x, p += 4) {
            p[0] = table[0][p[0]];
            p[1] = table[1][p[1]];
            p[2] = table[2][p[2]];
            p[3] = table[3][p[3]];
        }
    }
}
