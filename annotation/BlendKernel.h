// The premultiplied source-over kernels shared by BlendRow.cpp and its AVX2 twin
// BlendRowAvx2.cpp, which is compiled for AVX2. Everything here has internal linkage, so
// each file keeps its own copy built for its own instruction set.
//
// Per byte: d' = min(255, s + floor(d * (255 - sa) / 255)). The product is at most 65025,
// and floor(t / 255) = ((t + 1) * 257) >> 16 holds exactly for 0 <= t <= 65025, which is
// one 16-bit add and one high multiply. Blocks whose source is fully opaque are copied and
// blocks whose source is all zero are skipped; both give the same bytes as the formula.
//
// A rectangle is blended a row at a time, and while one row is blended the same bytes of
// the row that follows are fetched ahead (see RunRow): the processor's own prefetcher keeps
// up with a walk that runs on through memory, but each row of a bottom-up image starts a
// stream of its own, and a 4K layer blended from memory took 2.5 times as long bottom-up as
// top-down without it.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/WinTypes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TESSEL_X86 1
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

// One pixel at a time: the tail of a row, or the whole row without SIMD.
template <bool kComposite>
inline void RunRowScalar(BYTE* dst, const BYTE* src, int count) {
    for (int i = 0; i < count; ++i) {
        if (kComposite)
            CompositePixel(dst + 4 * i, src + 4 * i);
        else
            BlendPixel(dst + 4 * i, src + 4 * i);
    }
}

// Calls row(dst, src, dstNext, srcNext) for each of rows rows, pitches apart (signed
// bytes); dstNext and srcNext are the distances to the row that follows, 0 on the last row.
template <class Row>
inline void ForEachRow(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch,
                       int rows, Row row) {
    for (int v = 0; v < rows; ++v) {
        const bool more = v + 1 < rows;
        row(dst, src, more ? dstPitch : 0, more ? srcPitch : 0);
        if (more) {
            dst += dstPitch;
            src += srcPitch;
        }
    }
}

template <bool kComposite>
inline void RunRowsScalar(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src,
                          std::ptrdiff_t srcPitch, int count, int rows) {
    ForEachRow(dst, dstPitch, src, srcPitch, rows,
               [count](BYTE* d, const BYTE* s, std::ptrdiff_t, std::ptrdiff_t) {
                   RunRowScalar<kComposite>(d, s, count);
               });
}

// Colour bytes from bgr (blue, green, red), alpha kept; with kPremultiplied each colour
// byte is c * a / 255 (integer division), a the pixel's alpha.
template <bool kPremultiplied>
inline void ColourRowScalar(BYTE* row, int count, const BYTE bgr[3]) {
    for (int i = 0; i < count; ++i) {
        BYTE* p = row + 4 * i;
        for (int k = 0; k < 3; ++k)
            p[k] = kPremultiplied ? BYTE(unsigned(bgr[k]) * p[3] / 255u) : bgr[k];
    }
}

// Each destination alpha becomes the larger of it and the source alpha; colour bytes stay.
inline void MaxAlphaRowScalar(BYTE* dst, const BYTE* src, int count) {
    for (int i = 0; i < count; ++i)
        if (src[4 * i + 3] > dst[4 * i + 3]) dst[4 * i + 3] = src[4 * i + 3];
}

#if TESSEL_X86
// The kernels are written once for 128-bit (SSE2) and 256-bit (AVX2) registers: V supplies
// the register type and its operations, which act alike within each 128-bit lane.
struct Sse2 {
    using R = __m128i;
    static constexpr int kPixels = 4;
    static R Load(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void Store(BYTE* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R Zero() { return _mm_setzero_si128(); }
    static R Set32(int v) { return _mm_set1_epi32(v); }
    static R Set16(short v) { return _mm_set1_epi16(v); }
    static R Set64(long long v) { return _mm_set1_epi64x(v); }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    static R AndNot(R a, R b) { return _mm_andnot_si128(a, b); }
    static R Xor(R a, R b) { return _mm_xor_si128(a, b); }
    static R Eq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    static R Eq8(R a, R b) { return _mm_cmpeq_epi8(a, b); }
    static bool AllSet(R m) { return _mm_movemask_epi8(m) == 0xFFFF; }
    static bool AllZero(R v) { return AllSet(Eq8(v, Zero())); }
    // Every bit of mask set in v.
    static bool AllBitsSet(R v, R mask) { return AllSet(Eq32(And(v, mask), mask)); }
    static R UnpackLo8(R a, R b) { return _mm_unpacklo_epi8(a, b); }
    static R UnpackHi8(R a, R b) { return _mm_unpackhi_epi8(a, b); }
    static bool AnyAlphaZero(R v) { return (_mm_movemask_epi8(Eq8(v, Zero())) & 0x8888) != 0; }
    static R SpreadAlpha16(R v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
    static R ShiftRight32(R v, int bits) { return _mm_srli_epi32(v, bits); }
    static R ShiftLeft32(R v, int bits) { return _mm_slli_epi32(v, bits); }
    static R ShiftRight16(R v, int bits) { return _mm_srli_epi16(v, bits); }
    static R ShiftLeft16(R v, int bits) { return _mm_slli_epi16(v, bits); }
    static R Mul16(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R MulHiU16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R PackU16(R a, R b) { return _mm_packus_epi16(a, b); }
    static R AddSatU8(R a, R b) { return _mm_adds_epu8(a, b); }
    static R MaxU8(R a, R b) { return _mm_max_epu8(a, b); }
    static R MinU8(R a, R b) { return _mm_min_epu8(a, b); }
};

// Source-over of one register of pixels, formula only. The even bytes (blue, red) and the
// odd bytes (green, alpha) are multiplied in 16-bit lanes of their own, by their pixel's
// 255 - sa in both halves of its 32 bits: shifts and masks, no unpacking or packing.
template <class V>
inline typename V::R BlendMany(typename V::R s, typename V::R d) {
    using R = typename V::R;
    const R lowBytes = V::Set16(0x00FF), one = V::Set16(1), divide = V::Set16(257);
    const R inv = V::ShiftRight32(V::Xor(s, V::Set32(-1)), 24);
    const R factor = V::Or(inv, V::ShiftLeft32(inv, 16));
    R even = V::Mul16(V::And(d, lowBytes), factor);
    R odd = V::Mul16(V::ShiftRight16(d, 8), factor);
    even = V::MulHiU16(V::Add16(even, one), divide);
    odd = V::MulHiU16(V::Add16(odd, one), divide);
    return V::AddSatU8(s, V::Or(even, V::ShiftLeft16(odd, 8)));
}

// CompositeOver's rules on top: source alpha 0 keeps dest, dest alpha 0 takes the source.
// Both are the formula on cleared pixels: a source of zeros keeps the dest as it is (its
// 255 - sa is 255), and a dest of zeros under a source that is not clear leaves the source.
template <class V>
inline typename V::R CompositeMany(typename V::R s, typename V::R d) {
    using R = typename V::R;
    const R zero = V::Zero();
    const R sourceClear = V::Eq32(V::ShiftRight32(s, 24), zero);
    const R destClear = V::AndNot(sourceClear, V::Eq32(V::ShiftRight32(d, 24), zero));
    return BlendMany<V>(V::AndNot(sourceClear, s), V::AndNot(destClear, d));
}

inline void FetchAhead(const BYTE* p) {
    _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
}

// One row; dstNext and srcNext are the byte distances to the row blended next (0: none).
// Once per 64-byte line of the source the same line of the source's next row is fetched
// ahead, and the destination's where the source is not clear: rows of annotations mostly
// look like the row above, so the destination is not read where nothing will be drawn.
template <class V, bool kComposite>
inline void RunRow(BYTE* dst, const BYTE* src, int count, std::ptrdiff_t dstNext = 0,
                   std::ptrdiff_t srcNext = 0) {
    using R = typename V::R;
    const R alphaBytes = V::Set32(int(0xFF000000u));
    int i = 0;
    for (; i + V::kPixels <= count; i += V::kPixels) {
        const bool lineStart = i % 16 == 0;
        if (lineStart) FetchAhead(src + 4 * i + srcNext);
        const R s = V::Load(src + 4 * i);
        // Annotation layers are mostly clear: test for that first.
        if (V::AllZero(s)) continue;
        if (lineStart) FetchAhead(dst + 4 * i + dstNext);
        if (V::AllBitsSet(s, alphaBytes)) {
            V::Store(dst + 4 * i, s);
            continue;
        }
        const R d = V::Load(dst + 4 * i);
        // The rules change nothing where neither alpha is 0, as over a translucent frame.
        const bool rules = kComposite && V::AnyAlphaZero(V::MinU8(s, d));
        V::Store(dst + 4 * i, rules ? CompositeMany<V>(s, d) : BlendMany<V>(s, d));
    }
    RunRowScalar<kComposite>(dst + 4 * i, src + 4 * i, count - i);
}

template <class V, bool kComposite>
inline void RunRows(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch,
                    int count, int rows) {
    ForEachRow(dst, dstPitch, src, srcPitch, rows,
               [count](BYTE* d, const BYTE* s, std::ptrdiff_t dNext, std::ptrdiff_t sNext) {
                   RunRow<V, kComposite>(d, s, count, dNext, sNext);
               });
}

// ColourRowScalar a register at a time. The premultiplied form multiplies each pixel's
// alpha, spread over its four 16-bit lanes, by (b, g, r, 0) and divides by 255 as the blend
// does; the alpha byte is put back from the source.
template <class V, bool kPremultiplied>
inline void ColourRowMany(BYTE* row, int count, const BYTE bgr[3]) {
    using R = typename V::R;
    const R alphaBytes = V::Set32(int(0xFF000000u));
    const R colour = V::Set32(int(bgr[0] | (bgr[1] << 8) | (bgr[2] << 16)));
    const R factors =
        V::Set64((long long)(bgr[0]) | ((long long)(bgr[1]) << 16) | ((long long)(bgr[2]) << 32));
    const R zero = V::Zero(), one = V::Set16(1), divide = V::Set16(257);
    int i = 0;
    for (; i + V::kPixels <= count; i += V::kPixels) {
        const R p = V::Load(row + 4 * i);
        const R alpha = V::And(p, alphaBytes);
        if (!kPremultiplied) {
            V::Store(row + 4 * i, V::Or(alpha, colour));
            continue;
        }
        R lo = V::Mul16(V::SpreadAlpha16(V::UnpackLo8(p, zero)), factors);
        R hi = V::Mul16(V::SpreadAlpha16(V::UnpackHi8(p, zero)), factors);
        lo = V::MulHiU16(V::Add16(lo, one), divide);
        hi = V::MulHiU16(V::Add16(hi, one), divide);
        V::Store(row + 4 * i, V::Or(alpha, V::PackU16(lo, hi)));
    }
    ColourRowScalar<kPremultiplied>(row + 4 * i, count - i, bgr);
}

// MaxAlphaRowScalar a register at a time; an all-zero source block changes nothing.
template <class V>
inline void MaxAlphaRowMany(BYTE* dst, const BYTE* src, int count) {
    using R = typename V::R;
    const R alphaBytes = V::Set32(int(0xFF000000u)), zero = V::Zero();
    int i = 0;
    for (; i + V::kPixels <= count; i += V::kPixels) {
        const R s = V::And(V::Load(src + 4 * i), alphaBytes);
        if (V::AllSet(V::Eq8(s, zero))) continue;
        const R d = V::Load(dst + 4 * i);
        V::Store(dst + 4 * i, V::Or(V::AndNot(alphaBytes, d), V::MaxU8(V::And(d, alphaBytes), s)));
    }
    MaxAlphaRowScalar(dst + 4 * i, src + 4 * i, count - i);
}

#endif  // TESSEL_X86

}  // namespace

// The AVX2 build of the kernels (BlendRowAvx2.cpp), present when TESSEL_AVX2_KERNEL is
// defined; callers check the processor first.
void BlendRowsOverAvx2(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch,
                       int count, int rows);
void CompositeRowsOverAvx2(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src,
                           std::ptrdiff_t srcPitch, int count, int rows);
void ColourRowAvx2(BYTE* row, int count, const BYTE bgr[3], bool premultiplied);
void MaxAlphaRowAvx2(BYTE* dst, const BYTE* src, int count);
