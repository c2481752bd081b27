// The source-over kernels built for AVX2, eight pixels per register. This file alone is
// compiled with -mavx2; BlendRow.cpp calls it only on processors that have AVX2. Keep it
// free of anything with external linkage but its four functions: inline code shared with
// other files would be built for AVX2 here, and the linker might keep this copy for all.
#include "annotation/BlendKernel.h"

namespace {

// The 256-bit counterpart of Sse2: the kernel templates take it as V, so its member names and
// meanings must match that struct. Unpack, shuffle and pack work inside each 128-bit half:
// UnpackLo8 widens pixels 0, 1, 4 and 5, UnpackHi8 pixels 2, 3, 6 and 7, and PackU16 puts them
// back in their original order.
struct Avx2 {
    using R = __m256i;
    static constexpr int kPixels = 8;
    static R Load(const BYTE* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    static void Store(BYTE* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    static R Zero() { return _mm256_setzero_si256(); }
    static R Set32(int v) { return _mm256_set1_epi32(v); }
    static R Set16(short v) { return _mm256_set1_epi16(v); }
    static R Set64(long long v) { return _mm256_set1_epi64x(v); }
    static R And(R a, R b) { return _mm256_and_si256(a, b); }
    static R Or(R a, R b) { return _mm256_or_si256(a, b); }
    // The first operand is the inverted one: the result is ~a & b, so a mask passed as a clears
    // those bits of b.
    static R AndNot(R a, R b) { return _mm256_andnot_si256(a, b); }
    static R Xor(R a, R b) { return _mm256_xor_si256(a, b); }
    static R Eq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    static R Eq8(R a, R b) { return _mm256_cmpeq_epi8(a, b); }
    // The mask holds one bit per byte, 32 in all, so a full one read as an int is -1.
    static bool AllSet(R m) { return _mm256_movemask_epi8(m) == -1; }
    static bool AllZero(R v) { return _mm256_testz_si256(v, v); }
    // testc is true when ~v & mask is zero, so the operand order matters. With the alpha mask, a
    // single pixel of alpha 254 makes it false.
    static bool AllBitsSet(R v, R mask) { return _mm256_testc_si256(v, mask); }
    static R UnpackLo8(R a, R b) { return _mm256_unpacklo_epi8(a, b); }
    static R UnpackHi8(R a, R b) { return _mm256_unpackhi_epi8(a, b); }
    static bool AnyAlphaZero(R v) {
        // Alpha is byte 3 of each pixel, hence every fourth bit of the mask; a zero colour byte
        // doesn't count.
        return (_mm256_movemask_epi8(Eq8(v, Zero())) & 0x88888888) != 0;
    }
    static R ShiftRight32(R v, int bits) { return _mm256_srli_epi32(v, bits); }
    static R ShiftLeft32(R v, int bits) { return _mm256_slli_epi32(v, bits); }
    static R ShiftRight16(R v, int bits) { return _mm256_srli_epi16(v, bits); }
    static R ShiftLeft16(R v, int bits) { return _mm256_slli_epi16(v, bits); }
    static R SpreadAlpha16(R v) {
        // 0xFF selects word 3 for all four positions. After unpacking, word 3 is the pixel's
        // alpha, so all four words of a pixel end up holding it.
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
    }
    static R Mul16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    // The multiply must be unsigned: the divide by 255 feeds it values up to 65026, which a signed
    // one would take as negative.
    static R MulHiU16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    static R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R PackU16(R a, R b) { return _mm256_packus_epi16(a, b); }
    static R AddSatU8(R a, R b) { return _mm256_adds_epu8(a, b); }
    static R MaxU8(R a, R b) { return _mm256_max_epu8(a, b); }
    static R MinU8(R a, R b) { return _mm256_min_epu8(a, b); }
};

}  // namespace

// A row of 11 pixels takes one register of eight and then three scalar pixels.
void BlendRowsOverAvx2(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch,
                       int count, int rows) {
    RunRows<Avx2, false>(dst, dstPitch, src, srcPitch, count, rows);
}

void CompositeRowsOverAvx2(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src,
                           std::ptrdiff_t srcPitch, int count, int rows) {
    RunRows<Avx2, true>(dst, dstPitch, src, srcPitch, count, rows);
}

void ColourRowAvx2(BYTE* row, int count, const BYTE bgr[3], bool premultiplied) {
    if (premultiplied)
        ColourRowMany<Avx2, true>(row, count, bgr);
    else
        ColourRowMany<Avx2, false>(row, count, bgr);
}

void MaxAlphaRowAvx2(BYTE* dst, const BYTE* src, int count) {
    MaxAlphaRowMany<Avx2>(dst, src, count);
}
