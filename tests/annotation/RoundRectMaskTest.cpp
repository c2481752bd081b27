/*
 * Checks rounded-rectangle masks pixel by pixel against smaller or simpler shapes. The filled mask
 * is compared with a disc of the corner diameter, and with a geometric test of sampled points when
 * there is no inset. The ring mask is compared with a ring of the same diameter, cut into nine
 * slices. The last test passes sizes that yield no corner and expects the target image to stay as
 * it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "annotation/DiscMask.h"
#include "annotation/RoundRectMask.h"
#include "tests/annotation/IdealShape.h"
#include "tests/annotation/PixelTestUtil.h"

namespace {

// Index into the corner piece of diameter d for an image coordinate: the first and last
// r = ceil(d / 2) pixels map to the piece's own, everything between to its centre r - 1.
int Slice(int v, int size, int d) {
    const int r = (d + 1) / 2;
    // With size 14 and d 9, r is 5: 0 to 4 stay, 9 to 13 become 4 to 8, and 5 to 8 become 4.
    return v < r ? v : (v >= size - r ? v - size + d : r - 1);
}

}  // namespace

TEST(CreateRoundRectMask, CornersAreDiscQuadrantsAndTheRestTheDiscCentre) {
    for (int d : {4, 5}) {
        CImage disc, image;
        CreateDisc(disc, d, 0.15, 0);
        CreateRoundRectMask(image, 11, 7, d, 0.15);
        ASSERT_EQ(image.GetWidth(), 11);
        ASSERT_EQ(image.GetHeight(), 7);
        const int r = (d + 1) / 2;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x) {
                // Both coordinates must lie in a corner band; straight edges take the disc's
                // centre pixel, not its rim.
                const bool corner = (x < r || x >= 11 - r) && (y < r || y >= 7 - r);
                const int sx = corner ? Slice(x, 11, d) : r - 1,
                          sy = corner ? Slice(y, 7, d) : r - 1;
                ASSERT_EQ(At(image, x, y), At(disc, sx, sy)) << d << ": " << x << "," << y;
            }
    }
}

TEST(CreateRoundRectMask, WithoutInsetMatchesTheSampledShape) {
    for (int d : {5, 8, 13}) {
        CImage image;
        CreateRoundRectMask(image, 30, 17, d, 0);
        const double rad = d / 2.0;
        // Inside when within rad of the rectangle spanned by the four corner centres.
        auto inside = [=](double u, double v) {
            const double dx = std::max({rad - u, 0.0, u - (30 - rad)});
            const double dy = std::max({rad - v, 0.0, v - (17 - rad)});
            return dx * dx + dy * dy <= rad * rad;
        };
        auto classify = [=](int x, int y) {
            int in = 0;
            for (int k = 0; k < 4; ++k) in += inside(x + (k & 1), y + (k >> 1));
            const bool farFromCorners =
                (x >= rad && x + 1 <= 30 - rad) || (y >= rad && y + 1 <= 17 - rad);
            // The shape is convex, so four inside corners put the whole pixel inside.
            if (in == 4) return ideal::Reach::Inside;
            // Near a rounded corner the arc can enter a pixel without covering any of its corners,
            // so such a pixel counts as Edge.
            if (in == 0 && farFromCorners) return ideal::Reach::Outside;
            return ideal::Reach::Edge;
        };
        EXPECT_EQ(ideal::CountMismatches(image, ideal::Shape{inside, classify},
                                         "diameter " + std::to_string(d)),
                  0);
    }
}

TEST(CreateRoundRectRingMask, NineSlicesOfTheRing) {
    for (int d : {6, 9}) {
        CImage ring, image;
        CreateRingMask(ring, d, 0.15, 1.2);
        CreateRoundRectRingMask(image, 14, 10, d, 1.2, 0.15);
        ASSERT_EQ(image.GetWidth(), 14);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 14; ++x)
                ASSERT_EQ(At(image, x, y), At(ring, Slice(x, 14, d), Slice(y, 10, d)))
                    << d << ": " << x << "," << y;
    }
}

TEST(RoundRectMasks, LeaveTheImageWhenTheCornerCannotBeMade) {
    // The odd size and alpha 7 make any replacement or overwrite show.
    CImage image = MakeImage(1, 1, {0, 0, 0, 7});
    CreateRoundRectMask(image, 10, 10, 1, 0);
    CreateRoundRectRingMask(image, 10, 10, 6, 2, 1.5);  // 2 * (1.5 + 2) >= 6
    EXPECT_EQ(image.GetWidth(), 1);
    EXPECT_EQ(AlphaAt(image, 0, 0), 7);
}
