/*
 * These tests run DrawImage() and DrawImageScaled() on frames of a few pixels and compare single
 * pixels with values worked out by hand. The picture is given with straight colour, while the
 * frame holds colour already multiplied by alpha, so the expected values show both the conversion
 * and the blend. Each test builds its own frame with MakeImage(), draws into it and reads it back
 * with At(). The scaled tests also cover how edges are sampled, with and without tiling.
 */
#include <gtest/gtest.h>

#include "tests/annotation/PixelTestUtil.h"
#include "ui/DrawImage.h"

namespace {

CStraightImage Picture(int width, int height, Pixel straight) {
    return CStraightImage(MakeImage(width, height, straight));
}

}  // namespace

// In the third case 40 * 127 / 255 is 19.9 and counts as 19, so the channels are 100 + 19, 50 + 19
// and 25 + 19. Alpha follows the same rule: 128 + 49 = 177.
TEST(DrawImage, StraightPictureBlendsOverThePremultipliedFrame) {
    struct Case {
        Pixel picture, frame, result;
    };
    const Case cases[] = {
        // Premultiplied 200, 100, 50 at 128 gives 100, 50, 25; the frame keeps 127 / 255.
        {{200, 100, 50, 128}, {0, 0, 255, 255}, {100, 50, 152, 255}},
        {{200, 100, 50, 128}, {0, 0, 0, 0}, {100, 50, 25, 128}},
        {{200, 100, 50, 128}, {40, 40, 40, 100}, {119, 69, 44, 177}},
        {{200, 100, 50, 255}, {9, 9, 9, 9}, {200, 100, 50, 255}},
        {{200, 100, 50, 0}, {9, 8, 7, 6}, {9, 8, 7, 6}},
    };
    for (const Case& c : cases) {
        CImage frame = MakeImage(3, 3, c.frame);
        const CStraightImage picture = Picture(1, 1, c.picture);
        DrawImage(frame, &picture, 1, 1);
        EXPECT_EQ(At(frame, 1, 1), c.result);
        // Two opposite corners stand for the surroundings: a 1 x 1 picture at (1, 1) must not
        // touch them.
        EXPECT_EQ(At(frame, 0, 0), c.frame);
        EXPECT_EQ(At(frame, 2, 2), c.frame);
    }
}

TEST(DrawImage, PictureIsClippedToTheFrame) {
    CImage frame = MakeImage(4, 4);
    const CStraightImage picture = Picture(3, 3, {1, 2, 3, 255});
    // The picture covers x from -2 to 0 and y from 2 to 4, so just its last column and first two
    // rows fall inside the frame.
    DrawImage(frame, &picture, -2, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(frame, x, y)[3], x < 1 && y >= 2 ? 255 : 0) << x << ", " << y;
}

TEST(DrawImage, NullOrEmptyPictureDrawsNothing) {
    CImage frame = MakeImage(2, 2, {5, 5, 5, 5});
    const CStraightImage empty{CImage()};
    DrawImage(frame, nullptr, 0, 0);
    DrawImage(frame, &empty, 0, 0);
    DrawImageScaled(frame, nullptr, RECT{0, 0, 2, 2}, nullptr);
    DrawImageScaled(frame, &empty, RECT{0, 0, 2, 2}, nullptr);
    const CStraightImage picture = Picture(1, 1, {1, 1, 1, 255});
    DrawImageScaled(frame, &picture, RECT{1, 1, 1, 2}, nullptr);  // no width
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(frame, x, y), (Pixel{5, 5, 5, 5}));
}

TEST(DrawImageScaled, TiledOnePixelStripKeepsItsColourFromEndToEnd) {
    const CStraightImage strip = Picture(1, 3, {200, 100, 50, 200});
    CImage frame = MakeImage(12, 3);
    const ImageAttributes tile{WrapModeTile};
    DrawImageScaled(frame, &strip, RECT{1, 0, 11, 3}, &tile);
    // With tiling, the neighbour beyond either end is the strip's own single column, so nothing
    // fades. The colour is multiplied by alpha: 200 * 200 / 255 gives 156.
    for (int x = 1; x < 11; ++x) EXPECT_EQ(At(frame, x, 1), (Pixel{156, 78, 39, 200})) << x;
    EXPECT_EQ(At(frame, 0, 1)[3], 0);
    EXPECT_EQ(At(frame, 11, 1)[3], 0);
}

TEST(DrawImageScaled, ClampedStripFadesTowardsItsEndsOnly) {
    const CStraightImage strip = Picture(1, 3, {200, 100, 50, 200});
    CImage frame = MakeImage(10, 3);
    DrawImageScaled(frame, &strip, RECT{0, 0, 10, 3}, nullptr);
    // Ten pixels from one: the outermost centres lie 0.45 pixel beyond the strip's centre.
    EXPECT_EQ(At(frame, 0, 1), (Pixel{86, 43, 21, 110}));
    EXPECT_EQ(At(frame, 9, 1), (Pixel{86, 43, 21, 110}));
    // The centre of pixel 4 lies at 4.5 / 10 - 0.5 = -0.05, so 0.95 of alpha 200 remains, which is
    // 190. At the ends 0.55 remains, which is 110.
    EXPECT_EQ(At(frame, 4, 1)[3], 190);
    // The axis drawn at its natural size is exact: all three rows alike.
    EXPECT_EQ(At(frame, 0, 0), At(frame, 0, 2));
}

TEST(DrawImageScaled, NaturalSizeDrawsExactlyLikeDrawImage) {
    CImage source = MakeImage(2, 2);
    Put(source, 0, 0, {10, 20, 30, 40});
    Put(source, 1, 0, {50, 60, 70, 255});
    Put(source, 0, 1, {90, 100, 110, 0});
    Put(source, 1, 1, {130, 140, 150, 250});
    const CStraightImage picture(source);
    CImage scaled = MakeImage(4, 4, {3, 3, 3, 30});
    CImage plain = MakeImage(4, 4, {3, 3, 3, 30});
    // The rectangle is 2 x 2, as the picture is, so no scaling may show, not even in rounding.
    DrawImageScaled(scaled, &picture, RECT{1, 1, 3, 3}, nullptr);
    DrawImage(plain, &picture, 1, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(scaled, x, y), At(plain, x, y));
}

TEST(DrawImageScaled, StretchedAreaIsClippedToTheFrame) {
    const CStraightImage tile = Picture(2, 2, {0, 0, 255, 255});
    CImage frame = MakeImage(4, 4);
    const ImageAttributes wrap{WrapModeTile};
    DrawImageScaled(frame, &tile, RECT{-100, 2, 100, 50}, &wrap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(frame, x, y), y < 2 ? Pixel{} : (Pixel{0, 0, 255, 255}));
}
