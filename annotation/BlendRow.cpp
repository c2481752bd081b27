// Chooses the widest source-over kernel the processor runs: AVX2 (eight pixels at a time,
// looked up once), else SSE2 (four), else one pixel at a time. All give the same bytes.
#include "annotation/BlendRow.h"

#include "annotation/BlendKernel.h"

namespace {

// kComposite is a template argument, so the plain blend compiles without the per-block test for
// zero alphas that the composite form needs.
template <bool kComposite>
void Run(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch, int count,
         int rows) {
#if defined(TESSEL_AVX2_KERNEL)
    // A function-local static is initialised on the first call, even with several threads arriving
    // at once, and later calls reuse the answer. Each instantiation of Run holds its own.
    static const bool s_bAvx2 = __builtin_cpu_supports("avx2");
    if (s_bAvx2) {
        (kComposite ? CompositeRowsOverAvx2 : BlendRowsOverAvx2)(dst, dstPitch, src, srcPitch,
                                                                 count, rows);
        return;
    }
#endif
#if TESSEL_X86
    RunRows<Sse2, kComposite>(dst, dstPitch, src, srcPitch, count, rows);
#else
    RunRowsScalar<kComposite>(dst, dstPitch, src, srcPitch, count, rows);
#endif
}

template <bool kPremultiplied>
void RunColour(BYTE* row, int count, const BYTE bgr[3]) {
#if TESSEL_X86
    ColourRowMany<Sse2, kPremultiplied>(row, count, bgr);
#else
    ColourRowScalar<kPremultiplied>(row, count, bgr);
#endif
}

}  // namespace

void BlendRowOver(BYTE* dst, const BYTE* src, int count) {
    // Pitch 0 is enough for one row: ForEachRow steps by the pitch just when another row follows,
    // and passes 0 as the distance to the next row anyway.
    Run<false>(dst, 0, src, 0, count, 1);
}

void BlendRowsOver(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch,
                   int count, int rows) {
    Run<false>(dst, dstPitch, src, srcPitch, count, rows);
}

void CompositeRowsOver(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch,
                       int count, int rows) {
    Run<true>(dst, dstPitch, src, srcPitch, count, rows);
}

// The premultiplied flag becomes a template argument here, once per row, so the pixel loops don't
// test it.
void ColourRow(BYTE* row, int count, const BYTE bgr[3], bool premultiplied) {
#if defined(TESSEL_AVX2_KERNEL)
    static const bool s_bAvx2 = __builtin_cpu_supports("avx2");
    if (s_bAvx2) {
        ColourRowAvx2(row, count, bgr, premultiplied);
        return;
    }
#endif
    (premultiplied ? RunColour<true> : RunColour<false>)(row, count, bgr);
}

void MaxAlphaRow(BYTE* dst, const BYTE* src, int count) {
#if defined(TESSEL_AVX2_KERNEL)
    static const bool s_bAvx2 = __builtin_cpu_supports("avx2");
    if (s_bAvx2) {
        MaxAlphaRowAvx2(dst, src, count);
        return;
    }
#endif
#if TESSEL_X86
    // Pixels left over after the last full register go through MaxAlphaRowScalar, so nothing past
    // count is read or written.
    MaxAlphaRowMany<Sse2>(dst, src, count);
#else
    MaxAlphaRowScalar(dst, src, count);
#endif
}
