// Premultiplied source-over, four pixels at a time with SSE2 where available.
//
// Per byte: d' = min(255, s + floor(d * (255 - sa) / 255)). The product is at most 65025,
// and floor(t / 255) = ((t + 1) * 257) >> 16 holds exactly for 0 <= t <= 65025, which SSE2
// evaluates as one 16-bit add and one high multiply. Blocks whose source is fully opaque are
// copied and blocks whose source is all zero are skipped; both give the same bytes as the
// formula.
#include "annotation/BlendRow.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline BYTE BlendByte(BYTE d, BYTE s, BYTE sa) {
    unsigned v = s + unsigned(d) * (255u - sa) / 255u;
    return BYTE(v > 255u ? 255u : v);
}

inline void BlendPixel(BYTE* d, const BYTE* s) {
    BYTE sa = s[3];
    for (int k = 0; k < 4; ++k) d[k] = BlendByte(d[k], s[k], sa);
}

inline void CompositePixel(BYTE* d, const BYTE* s) {
    if (s[3] == 0) return;
    if (d[3] == 0) {
        std::memcpy(d, s, 4);
        return;
    }
    BlendPixel(d, s);
}

#if defined(__SSE2__)
// Source-over of four pixels, formula only.
inline __m128i BlendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i k257 = _mm_set1_epi16(257);
    __m128i inv = _mm_xor_si128(s, _mm_set1_epi32(-1));  // 255 - each byte
    __m128i invLo = _mm_unpacklo_epi8(inv, zero);
    __m128i invHi = _mm_unpackhi_epi8(inv, zero);
    // Spread each pixel's 255 - sa over its four 16-bit lanes.
    invLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(invLo, 0xFF), 0xFF);
    invHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(invHi, 0xFF), 0xFF);
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), invLo);
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), invHi);
    lo = _mm_mulhi_epu16(_mm_add_epi16(lo, one), k257);
    hi = _mm_mulhi_epu16(_mm_add_epi16(hi, one), k257);
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

inline __m128i Select(__m128i mask, __m128i a, __m128i b) {  // mask ? a : b
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Runs the four-pixel kernel over a row; Blend gets (s, d) and returns the new pixels.
template <class FourFn, class OneFn>
inline void RunRow(BYTE* dst, const BYTE* src, int count, FourFn four, OneFn one) {
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        int opaque = _mm_movemask_epi8(
            _mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), alphaBytes));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) continue;
        __m128i* p = reinterpret_cast<__m128i*>(dst + 4 * i);
        _mm_storeu_si128(p, four(s, _mm_loadu_si128(p)));
    }
    for (; i < count; ++i) one(dst + 4 * i, src + 4 * i);
}
#endif

}  // namespace

void BlendRowOver(BYTE* dst, const BYTE* src, int count) {
#if defined(__SSE2__)
    RunRow(dst, src, count, BlendFour, BlendPixel);
#else
    for (int i = 0; i < count; ++i) BlendPixel(dst + 4 * i, src + 4 * i);
#endif
}

void CompositeRowOver(BYTE* dst, const BYTE* src, int count) {
#if defined(__SSE2__)
    auto four = [](__m128i s, __m128i d) {
        const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
        const __m128i zero = _mm_setzero_si128();
        __m128i sourceClear = _mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), zero);
        __m128i destClear = _mm_cmpeq_epi32(_mm_and_si128(d, alphaBytes), zero);
        __m128i v = Select(destClear, s, BlendFour(s, d));
        return Select(sourceClear, d, v);
    };
    RunRow(dst, src, count, four, CompositePixel);
#else
    for (int i = 0; i < count; ++i) CompositePixel(dst + 4 * i, src + 4 * i);
#endif
}
