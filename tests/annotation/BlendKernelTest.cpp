// The SIMD source-over kernels against the one-pixel-at-a-time form, on rows long enough
// for whole registers and tails, with opaque and clear runs mixed in. The grid tests of
// CImage::Draw and CompositeOver check the arithmetic itself through whichever kernel the
// processor picks; this checks that every kernel agrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "annotation/BlendKernel.h"
#include "annotation/BlendRow.h"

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

template <bool kComposite>
void ExpectKernelsAgree() {
    std::mt19937 random(7);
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
            if (__builtin_cpu_supports("avx2")) {
                std::vector<BYTE> avx2 = dst;
                (kComposite ? CompositeRowsOverAvx2 : BlendRowsOverAvx2)(avx2.data(), 0, src.data(),
                                                                         0, count, 1);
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

namespace {

// The formula of BlendRow.h, a pixel at a time, written out apart from the kernels.
void FormulaPixel(BYTE* d, const BYTE* s, bool composite) {
    const unsigned sa = s[3];
    if (composite && sa == 0) return;
    if (composite && d[3] == 0) {
        std::copy(s, s + 4, d);
        return;
    }
    for (int k = 0; k < 4; ++k) d[k] = BYTE(std::min(255u, s[k] + d[k] * (255u - sa) / 255u));
}

using Pixel = std::array<BYTE, 4>;  // blue, green, red, alpha

// Source pixels at the edges of each shortcut: clear, alpha 1 and 254, opaque; colour
// bytes at 0, 1, 254, 255; and pixels that are not premultiplied (colour over alpha, colour
// under alpha 0), which must be blended, not skipped.
const Pixel kSources[] = {
    {0, 0, 0, 0},         {0, 0, 0, 1},       {1, 1, 1, 1},         {0, 1, 0, 1},
    {254, 254, 254, 254}, {200, 10, 0, 254},  {1, 0, 254, 254},     {255, 255, 255, 255},
    {0, 0, 0, 255},       {17, 99, 250, 255}, {128, 64, 32, 128},   {255, 255, 255, 0},
    {3, 0, 0, 0},         {0, 0, 1, 0},       {255, 255, 255, 254}, {255, 0, 255, 1},
};
const Pixel kDests[] = {
    {0, 0, 0, 0},   {255, 255, 255, 255}, {1, 2, 3, 1},         {9, 9, 9, 0},
    {0, 0, 0, 255}, {100, 150, 200, 255}, {254, 254, 254, 254}, {128, 128, 128, 128},
};
constexpr int kClear = 0, kOpaque = 7, kTranslucent = 10;  // indices into kSources

// How a row's source pixels are chosen, pixel i of n: runs long enough for whole registers
// to be skipped or copied, and runs that change within a register.
struct Pattern {
    const char* name;
    std::function<int(int i, int n, std::mt19937& random)> source;
};
const Pattern kPatterns[] = {
    {"any", [](int, int, std::mt19937& r) { return int(r() % std::size(kSources)); }},
    {"clear", [](int, int, std::mt19937&) { return kClear; }},
    {"opaque", [](int, int, std::mt19937&) { return kOpaque; }},
    {"last pixel lit", [](int i, int n, std::mt19937&) { return i == n - 1 ? 1 : kClear; }},
    {"first pixel lit", [](int i, int, std::mt19937&) { return i == 0 ? 2 : kClear; }},
    {"clear, opaque and translucent runs of 5",
     [](int i, int, std::mt19937&) {
         const int run = i / 5 % 3;
         return run == 0 ? kClear : run == 1 ? kOpaque : kTranslucent;
     }},
    {"runs of 13, any pixel",
     [](int i, int, std::mt19937& r) {
         return i / 13 % 2 ? kClear : int(r() % std::size(kSources));
     }},
    {"opaque but one pixel", [](int i, int n, std::mt19937&) { return i == n / 2 ? 4 : kOpaque; }},
};

using RowsKernel =
    std::function<void(BYTE*, std::ptrdiff_t, const BYTE*, std::ptrdiff_t, int, int)>;

constexpr int kRows = 3;

// Where kRows rows of count pixels lie in a buffer: from byte offset on, pitch bytes apart
// (padding beyond each row), the top row first in memory or, bottom-up, last.
struct Layout {
    std::ptrdiff_t offset, pitch;
    bool bottomUp;
    std::size_t Size() const { return std::size_t(offset + pitch * kRows); }
    std::size_t At(int v, int i) const {
        return std::size_t(offset + (bottomUp ? kRows - 1 - v : v) * pitch + 4 * i);
    }
    std::ptrdiff_t Step() const { return bottomUp ? -pitch : pitch; }
};

// Every kernel on a rectangle of rows, source and destination each top-down or bottom-up
// with pitches of their own, starting at byte offsets that leave them unaligned; the
// padding must stay as it was.
void ExpectRowsFollowTheFormula(const std::string& name, bool composite, const RowsKernel& run) {
    std::mt19937 random(17);
    const int offsets[] = {0, 1, 3, 4, 12, 28};
    for (const Pattern& pattern : kPatterns) {
        for (int count = 1; count <= 70; count += count < 36 ? 1 : 17) {
            for (int o = 0; o < int(std::size(offsets)); ++o) {
                for (int orientation = 0; orientation < 4; ++orientation) {
                    const Layout from{offsets[o], 4 * count + 9, (orientation & 1) != 0};
                    const Layout to{offsets[(o + 1) % std::size(offsets)], 4 * count + 20,
                                    (orientation & 2) != 0};
                    std::vector<BYTE> src(from.Size()), dst(to.Size());
                    for (BYTE& b : dst) b = BYTE(random());
                    for (int v = 0; v < kRows; ++v)
                        for (int i = 0; i < count; ++i) {
                            const Pixel& s = kSources[pattern.source(i, count, random)];
                            const Pixel& d = kDests[random() % std::size(kDests)];
                            std::copy(s.begin(), s.end(), &src[from.At(v, i)]);
                            std::copy(d.begin(), d.end(), &dst[to.At(v, i)]);
                        }
                    std::vector<BYTE> want = dst;
                    for (int v = 0; v < kRows; ++v)
                        for (int i = 0; i < count; ++i)
                            FormulaPixel(&want[to.At(v, i)], &src[from.At(v, i)], composite);
                    run(&dst[to.At(0, 0)], to.Step(), &src[from.At(0, 0)], from.Step(), count,
                        kRows);
                    ASSERT_EQ(dst, want) << name << ", " << pattern.name << ", " << count
                                         << " pixels, source from byte " << from.offset
                                         << (from.bottomUp ? " bottom-up" : " top-down")
                                         << ", destination from byte " << to.offset
                                         << (to.bottomUp ? " bottom-up" : " top-down");
                }
            }
        }
    }
}

template <bool kComposite>
void ExpectEveryRowsKernelFollowsTheFormula() {
    ExpectRowsFollowTheFormula("one pixel at a time", kComposite, RunRowsScalar<kComposite>);
#if TESSEL_X86
    ExpectRowsFollowTheFormula("SSE2", kComposite, RunRows<Sse2, kComposite>);
#endif
#if defined(TESSEL_AVX2_KERNEL)
    if (__builtin_cpu_supports("avx2"))
        ExpectRowsFollowTheFormula("AVX2", kComposite,
                                   kComposite ? CompositeRowsOverAvx2 : BlendRowsOverAvx2);
#endif
    ExpectRowsFollowTheFormula("the processor's choice", kComposite,
                               kComposite ? CompositeRowsOver : BlendRowsOver);
}

}  // namespace

TEST(BlendKernels, RectanglesOfTrickyPixelsFollowTheFormula) {
    ExpectEveryRowsKernelFollowsTheFormula<false>();
}

TEST(BlendKernels, CompositeRectanglesOfTrickyPixelsFollowTheFormula) {
    ExpectEveryRowsKernelFollowsTheFormula<true>();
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
