// The SIMD source-over kernels against the one-pixel-at-a-time form, on rows long enough
// for whole registers and tails, with opaque and clear runs mixed in. The grid tests of
// CImage::Draw and CompositeOver check the arithmetic itself through whichever kernel the
// processor picks; this checks that every kernel agrees.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "annotation/BlendKernel.h"

namespace {

// Makes count pixels of four bytes, alpha last. Each pixel draws its kind on its own, so opaque,
// clear and mixed neighbours often share one register, where a shortcut for uniform pixels must
// not be taken.
std::vector<BYTE> RandomRow(std::mt19937& random, int count) {
    std::vector<BYTE> row(std::size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        const int kind = int(random() % 4);  // runs of opaque, clear, premultiplied, any
        const BYTE a = kind == 0 ? 255 : kind == 1 ? 0 : BYTE(random());
        // The remainder by a + 1 keeps a colour byte at or below its alpha: alpha 0 gives 0, alpha
        // 255 allows any value. Kind 3 ignores that limit, so sums can pass 255 and the kernels
        // must clamp alike.
        for (int k = 0; k < 3; ++k)
            row[4 * i + k] = kind == 3 ? BYTE(random()) : BYTE(random() % (a + 1));
        row[4 * i + 3] = a;
    }
    return row;
}

// Runs the same source and destination through each kernel and takes the scalar result as the
// truth. The kernels write over their destination, so each one gets a fresh copy of dst.
template <bool kComposite>
void ExpectKernelsAgree() {
    std::mt19937 random(7);
    // An SSE2 register holds 4 pixels and an AVX2 one 8. So 4, 8 and 16 fill registers exactly, 1
    // and 3 never fill one, and 7, 9 and 31 leave a tail.
    for (int count : {1, 3, 4, 7, 8, 9, 16, 31, 100}) {
        for (int round = 0; round < 50; ++round) {
            const std::vector<BYTE> src = RandomRow(random, count), dst = RandomRow(random, count);
            std::vector<BYTE> want = dst;
            RunRowScalar<kComposite>(want.data(), src.data(), count);
#if TESSEL_X86
            std::vector<BYTE> sse2 = dst;
            RunRow<Sse2, kComposite>(sse2.data(), src.data(), count);
            ASSERT_EQ(sse2, want) << "SSE2, " << count << " pixels";
#endif
#if defined(TESSEL_AVX2_KERNEL)
            // The macro only says that the kernel was built. The processor must be asked too, as
            // running AVX2 code without support stops the process with an illegal instruction.
            if (__builtin_cpu_supports("avx2")) {
                std::vector<BYTE> avx2 = dst;
                (kComposite ? CompositeRowOverAvx2 : BlendRowOverAvx2)(avx2.data(), src.data(),
                                                                       count);
                ASSERT_EQ(avx2, want) << "AVX2, " << count << " pixels";
            }
#endif
        }
    }
}

}  // namespace

TEST(BlendKernels, BlendAgreesWithOnePixelAtATime) {
    ExpectKernelsAgree<false>();
}

TEST(BlendKernels, CompositeAgreesWithOnePixelAtATime) {
    ExpectKernelsAgree<true>();
}

// Both colouring forms start from the same row and must agree in every byte. The scalar and SSE2
// kernels take the form as a template argument, hence the branches, while the AVX2 one takes it at
// run time.
TEST(ColourKernels, AgreeWithOnePixelAtATimeOverEveryAlpha) {
    std::mt19937 random(11);
    // The alpha steps by 7, which shares no factor with 256, so 256 pixels meet each alpha exactly
    // once; 259 adds a tail.
    for (int count : {1, 3, 4, 7, 8, 9, 16, 31, 256, 259}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<BYTE> row = RandomRow(random, count);
            // Every alpha appears in the longer rows.
            for (int i = 0; i < count; ++i) row[4 * std::size_t(i) + 3] = BYTE(i * 7 + round);
            // Round 0 fixes the third colour byte at 255, so the largest factor is tested whatever
            // the generator yields.
            const BYTE bgr[3] = {BYTE(random()), BYTE(random()), BYTE(round == 0 ? 255 : random())};
            for (bool premultiplied : {false, true}) {
                std::vector<BYTE> want = row;
                if (premultiplied)
                    ColourRowScalar<true>(want.data(), count, bgr);
                else
                    ColourRowScalar<false>(want.data(), count, bgr);
#if TESSEL_X86
                std::vector<BYTE> sse2 = row;
                if (premultiplied)
                    ColourRowMany<Sse2, true>(sse2.data(), count, bgr);
                else
                    ColourRowMany<Sse2, false>(sse2.data(), count, bgr);
                ASSERT_EQ(sse2, want) << "SSE2, " << count << " pixels";
#endif
#if defined(TESSEL_AVX2_KERNEL)
                if (__builtin_cpu_supports("avx2")) {
                    std::vector<BYTE> avx2 = row;
                    ColourRowAvx2(avx2.data(), count, bgr, premultiplied);
                    ASSERT_EQ(avx2, want) << "AVX2, " << count << " pixels";
                }
#endif
            }
        }
    }
}

// Uses the mixed rows of RandomRow again, so the larger alpha is sometimes the source's and
// sometimes the destination's, and equal alphas occur as well.
TEST(MaxAlphaKernels, AgreeWithOnePixelAtATime) {
    std::mt19937 random(13);
    for (int count : {1, 3, 4, 7, 8, 9, 16, 31, 100}) {
        for (int round = 0; round < 50; ++round) {
            const std::vector<BYTE> src = RandomRow(random, count), dst = RandomRow(random, count);
            std::vector<BYTE> want = dst;
            MaxAlphaRowScalar(want.data(), src.data(), count);
#if TESSEL_X86
            std::vector<BYTE> sse2 = dst;
            MaxAlphaRowMany<Sse2>(sse2.data(), src.data(), count);
            ASSERT_EQ(sse2, want) << "SSE2, " << count << " pixels";
#endif
#if defined(TESSEL_AVX2_KERNEL)
            if (__builtin_cpu_supports("avx2")) {
                std::vector<BYTE> avx2 = dst;
                MaxAlphaRowAvx2(avx2.data(), src.data(), count);
                ASSERT_EQ(avx2, want) << "AVX2, " << count << " pixels";
            }
#endif
        }
    }
}
