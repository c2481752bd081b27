/*
 * Checks how one image is laid over another, by full compositing or by keeping the larger alpha.
 * CompositeOverGrid puts the pairs of source and destination alpha into one image, composites it
 * in a single call and compares each pixel with Reference, a plain calculation in doubles. The
 * other tests use small images to fix the clipping at the borders, the handling of empty images
 * and the different meaning of negative offsets in the two functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "annotation/ImageCombine.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

// One row per source alpha, one column per destination alpha (259 columns so the last run
// past a multiple of four); colour bytes vary across the grid, a few above their alpha.
Pixel SourceOf(int sa, int da) {
    // Blue never exceeds alpha, as in a proper premultiplied pixel. Green is 255 in every third
    // column and red wraps at 256, so some premultiplied sums pass 255 and test the clamp.
    return Pixel{BYTE(sa * (da % 256) / 255), BYTE(da % 3 == 0 ? 255 : sa / 3),
                 BYTE((sa * 7 + da) % 256), BYTE(sa)};
}
Pixel DestOf(int sa, int da) {
    return Pixel{BYTE(da % 256), BYTE((sa + da) % 256), BYTE(255 - da % 256), BYTE(da % 256)};
}

// The composite as stated, in doubles; the tiny bias keeps exact integers from truncating
// one below through rounding.
Pixel Reference(Pixel s, Pixel d, bool premultiplied) {
    // The order of these returns matters: with both alphas 0 the destination is kept, colour
    // included. They also keep n above zero for the division below.
    if (s[3] == 255) return s;
    if (s[3] == 0) return d;
    if (d[3] == 0) return s;
    // n is the united coverage: alphas 51 and 102 are 0.2 and 0.4, so n = 1 - 0.8 * 0.6 = 0.52,
    // and 132.6 is stored as 132.
    const double as = s[3] / 255.0, ad = d[3] / 255.0, n = 1 - (1 - as) * (1 - ad);
    Pixel out = d;
    if (d[3] < 255) out[3] = BYTE(n * 255 + 1e-9);
    for (int k = 0; k < 3; ++k) {
        // A premultiplied source already carries its alpha and is added whole. Straight colours
        // are weighted by their alphas first, and dividing by n turns the sum back into a straight
        // colour; over an opaque destination n is 1.
        const double v = premultiplied ? d[k] * (1 - as) + s[k]
                                       : (d[k] * ad * (1 - as) + s[k] * as) / (d[3] < 255 ? n : 1);
        out[k] = BYTE(std::min(255.0, v + 1e-9));
    }
    return out;
}

class CompositeOverGrid : public testing::TestWithParam<bool> {};

}  // namespace

TEST_P(CompositeOverGrid, EveryAlphaPairFollowsTheRules) {
    const bool premultiplied = GetParam();
    CImage source = MakeImage(259, 256), dest = MakeImage(259, 256);
    for (int sa = 0; sa < 256; ++sa)
        for (int da = 0; da < 259; ++da) {
            Put(source, da, sa, SourceOf(sa, da));
            Put(dest, da, sa, DestOf(sa, da));
        }
    CompositeOver(dest, source, 0, 0, premultiplied);
    int bad = 0;
    for (int sa = 0; sa < 256; ++sa)
        for (int da = 0; da < 259; ++da) {
            const Pixel want = Reference(SourceOf(sa, da), DestOf(sa, da), premultiplied);
            // bad counts each mismatch, but only the first five are printed.
            if (At(dest, da, sa) != want && ++bad <= 5)
                ADD_FAILURE() << "sa " << sa << " da " << da % 256;
        }
    EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, CompositeOverGrid, testing::Values(true, false),
                         [](const auto& info) {
                             return info.param ? "Premultiplied" : "Straight";
                         });

TEST(CompositeOver, MasksUniteTheirCoverage) {
    CImage a = MakeImage(1, 1, {0, 0, 0, 128}), b = MakeImage(1, 1, {0, 0, 0, 128});
    CompositeOver(a, b, 0, 0, false);
    EXPECT_EQ(At(a, 0, 0), (Pixel{0, 0, 0, 191}));  // 1 - (127 / 255)^2 = 0.7519 -> 191
}

TEST(CompositeOver, NegativeOffsetsClipTheSource) {
    // Source pixel (sx, sy) has blue 10 * sy + sx; placed at (-1, -2) its pixel (1, 2) lands
    // on dest (0, 0).
    CImage source = MakeImage(3, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) Put(source, x, y, {BYTE(10 * y + x), 0, 0, 255});
    CImage dest = MakeImage(3, 3, {0, 0, 0, 0});
    // Columns 1 and 2 and rows 2 and 3 of the source remain, a 2 x 2 block at the top left. Dest
    // (1, 1) receives source (2, 3), whose blue is 32.
    CompositeOver(dest, source, -1, -2, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const bool covered = x < 2 && y < 2;
            EXPECT_EQ(At(dest, x, y)[0], covered ? 10 * (y + 2) + (x + 1) : 0) << x << "," << y;
        }
}

TEST(CompositeOver, SourcePartlyOutsideTouchesOnlyTheOverlap) {
    CImage source = MakeImage(4, 4, {1, 1, 1, 255});
    CImage dest = MakeImage(3, 3);
    // At (2, 1) the 4 x 4 source meets the 3 x 3 destination only in column 2, rows 1 and 2.
    CompositeOver(dest, source, 2, 1, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(AlphaAt(dest, x, y), (x == 2 && y >= 1) ? 255 : 0);
    CompositeOver(dest, source, 3, 0, true);  // just off the right edge
    // Four columns placed at -4 end just before column 0, so nothing overlaps.
    CompositeOver(dest, source, -4, 0, true);
    EXPECT_EQ(AlphaAt(dest, 0, 0), 0);
}

TEST(CompositeOver, IgnoresEmptyImages) {
    CImage dest = MakeImage(2, 2), empty;
    CompositeOver(dest, empty, 0, 0, true);
    CompositeOver(empty, dest, 0, 0, true);
    EXPECT_TRUE(empty.IsNull());
}

TEST(MergeMaxAlpha, RaisesAlphaOnlyAndKeepsColour) {
    CImage dest = MakeImage(3, 1, {9, 9, 9, 100});
    CImage source = MakeImage(2, 1);
    Put(source, 0, 0, {1, 1, 1, 50});
    Put(source, 1, 0, {1, 1, 1, 200});
    // The offset of 1 puts alpha 50 over 100, which stays, and alpha 200 over 100, which rises.
    // The source colour of 1 must not appear.
    MergeMaxAlpha(dest, source, 1, 0);
    EXPECT_EQ(At(dest, 0, 0), (Pixel{9, 9, 9, 100}));
    EXPECT_EQ(At(dest, 1, 0), (Pixel{9, 9, 9, 100}));
    EXPECT_EQ(At(dest, 2, 0), (Pixel{9, 9, 9, 200}));
}

// CompositeOver would clip this 1 x 1 source away at the same offsets; here they are raised to 0.
TEST(MergeMaxAlpha, NegativeOffsetsCountAsZero) {
    CImage dest = MakeImage(2, 2);
    CImage source = MakeImage(1, 1, {0, 0, 0, 77});
    MergeMaxAlpha(dest, source, -5, -3);  // placed at (0, 0), not clipped away
    EXPECT_EQ(AlphaAt(dest, 0, 0), 77);
    EXPECT_EQ(AlphaAt(dest, 1, 1), 0);
    MergeMaxAlpha(dest, source, 1, 5);  // below the image: nothing
    EXPECT_EQ(AlphaAt(dest, 1, 1), 0);
}
