/*
 * Checks how CImage stores pixels and how Draw blends, copies, clips and stretches them. The
 * storage tests compare the pitch and raw addresses with what At and Put reach, for memory the
 * image allocates and for memory it only views. The drawing tests fill small images, draw one into
 * another and compare each result with a formula or with values worked out by hand. A Pixel lists
 * its bytes in memory order: blue, green, red, alpha. Each test builds its own images, so none
 * depends on another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "annotation/CImage.h"
#include "tests/annotation/PixelTestUtil.h"

TEST(CImage, PositiveHeightIsBottomUpWithTheTopRowLastInMemory) {
    CImage image;
    ASSERT_TRUE(image.Create(3, 4, 32, CImage::createAlphaChannel));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 4);
    // Three pixels of 4 bytes make 12. The pitch is negative because GetBits points at the top row
    // and each lower row sits 12 bytes earlier in memory.
    EXPECT_EQ(image.GetPitch(), -12);
    EXPECT_EQ(image.GetBPP(), 32);
    EXPECT_TRUE(image.HasAlphaChannel());
    // The bottom row starts the memory block: three rows below the top row's address.
    EXPECT_EQ(image.GetPixelAddress(0, 3), image.GetBits() - 3 * 12);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(image, x, y), (Pixel{0, 0, 0, 0}));
}

TEST(CImage, NegativeHeightIsTopDown) {
    CImage image;
    ASSERT_TRUE(image.Create(3, -4, 32));
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_EQ(image.GetPitch(), 12);
    EXPECT_FALSE(image.HasAlphaChannel());
    // Row 1 is one pitch of 12 bytes on, and column 2 another 2 * 4 = 8.
    EXPECT_EQ(image.GetPixelAddress(2, 1), image.GetBits() + 12 + 8);
}

TEST(CImage, RowsArePaddedToWholeWords) {
    CImage image;
    ASSERT_TRUE(image.Create(3, 2, 24));
    EXPECT_EQ(image.GetPitch(), -12);  // 9 bytes of pixels, padded to 12
    // Creating again replaces the earlier picture. Five bytes of 8-bit pixels are padded to 8.
    ASSERT_TRUE(image.Create(5, -1, 8));
    EXPECT_EQ(image.GetPitch(), 8);
}

TEST(CImage, FailedCreateLeavesTheImageEmpty) {
    for (auto [w, h, bpp] :
         {std::array{0, 5, 32}, {5, 0, 32}, {-1, 5, 32}, {5, 5, 12}, {1 << 30, 1 << 30, 32}}) {
        CImage image;
        // The image holds a picture before the failing call, which shows that a refused Create
        // drops the old pixels too. The last case would need 2^32 bytes for a single row, more
        // than a 32-bit size can hold.
        image.Create(2, 2, 32);
        EXPECT_FALSE(image.Create(w, h, bpp)) << w << " x " << h << " x " << bpp;
        EXPECT_TRUE(image.IsNull());
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetPitch(), 0);
        EXPECT_EQ(image.GetBPP(), 0);
    }
}

TEST(CImage, DestroyReturnsEveryPropertyToEmpty) {
    CImage image;
    image.Create(2, 2, 32, CImage::createAlphaChannel);
    image.Destroy();
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetBits(), nullptr);
    // The OR of the four numbers is zero only when each of them is.
    EXPECT_EQ(image.GetWidth() | image.GetHeight() | image.GetPitch() | image.GetBPP(), 0);
    EXPECT_FALSE(image.HasAlphaChannel());
}

TEST(CImage, AttachViewsForeignMemoryWithoutCopyingOrFreeingIt) {
    std::vector<std::uint32_t> frame(4 * 3, 0x11223344);  // 3 rows of 4 pixels, top-down
    {
        CImage view;
        // The view is 3 pixels wide over rows of 4, so the pitch of 16 bytes steps over one pixel
        // per row that the view never reaches.
        ASSERT_TRUE(view.Attach(frame.data(), 3, 3, 16, CImage::createAlphaChannel));
        EXPECT_EQ(view.GetBPP(), 32);
        EXPECT_EQ(view.GetPitch(), 16);
        Put(view, 2, 1, {1, 2, 3, 4});
        // Row 1, column 2 is element 1 * 4 + 2 = 6. Bytes 1, 2, 3, 4 read back as 0x04030201
        // because the lowest byte comes first in memory.
        EXPECT_EQ(frame[1 * 4 + 2], 0x04030201u);
        EXPECT_EQ(At(view, 0, 2), (Pixel{0x44, 0x33, 0x22, 0x11}));
    }  // the view's destructor must leave the memory alone
    EXPECT_EQ(frame[0], 0x11223344u);

    // Bottom-up memory: the top row is the last one, and the pitch is negative.
    CImage view;
    // Element 8 begins the last row in memory. With pitch -16, row 2 starts 2 * 4 elements
    // earlier, at element 0.
    ASSERT_TRUE(view.Attach(&frame[8], 4, 3, -16));
    Put(view, 0, 2, {9, 9, 9, 9});
    EXPECT_EQ(frame[0], 0x09090909u);

    // The view still holds the frame here, so the final check also shows that a refused Attach
    // lets go of the earlier memory. Five pixels need 20 bytes, more than the pitch of 16.
    EXPECT_FALSE(view.Attach(nullptr, 4, 3, 16));
    EXPECT_FALSE(view.Attach(frame.data(), 5, 3, 16));  // pitch shorter than a row
    EXPECT_TRUE(view.IsNull());
}

TEST(CImage, MovingTransfersThePixels) {
    CImage a = MakeImage(2, 2, {1, 2, 3, 4});
    CImage b = std::move(a);
    // The source must end up empty, or two images would own the same pixels and free them twice.
    // It stays usable, as the assignment back into it shows.
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(At(b, 1, 1), (Pixel{1, 2, 3, 4}));
    a = std::move(b);
    EXPECT_EQ(At(a, 0, 0), (Pixel{1, 2, 3, 4}));
}

// AlphaBlend's premultiplied source-over, every byte: min(255, s + d * (255 - sa) / 255).
TEST(CImageDraw, BlendsEveryByteWithTheSourceAlpha) {
    // One row per source alpha, one column per destination byte value (259 columns, so the
    // last ones run past a multiple of four). Source colour bytes are below the alpha, as
    // premultiplied, except red in every seventh column, which exercises the clamp.
    auto sourceOf = [](int sa, int d) {
        return Pixel{BYTE(sa * d / 255), BYTE(sa / 2), BYTE(d % 7 == 0 ? 255 : 0), BYTE(sa)};
    };
    // Green falls while blue rises, so a kernel that mixed up its bytes would not pass.
    auto destOf = [](int d) { return Pixel{BYTE(d), BYTE(255 - d), BYTE(d), BYTE(d)}; };
    CImage source = MakeImage(259, 256), dest = MakeImage(259, 256);
    for (int sa = 0; sa < 256; ++sa)
        for (int x = 0; x < 259; ++x) {
            Put(source, x, sa, sourceOf(sa, x % 256));
            Put(dest, x, sa, destOf(x % 256));
        }
    ASSERT_TRUE(source.Draw(dest, 0, 0));
    int bad = 0;
    for (int sa = 0; sa < 256; ++sa)
        for (int x = 0; x < 259; ++x) {
            const Pixel s = sourceOf(sa, x % 256), old = destOf(x % 256), now = At(dest, x, sa);
            for (int k = 0; k < 4; ++k) {
                // The division truncates. With source alpha 128 and d = 200, the blue source byte
                // is 100 and the old one 200, so the result is 100 + 200 * 127 / 255 = 100 + 99 =
                // 199.
                const int want = std::min(255, s[k] + old[k] * (255 - sa) / 255);
                // Each wrong byte is counted, but only the first four are printed, so a broken
                // kernel does not flood the log.
                if (now[k] != want && ++bad < 5)
                    ADD_FAILURE() << "sa " << sa << " d " << int(old[k]) << " byte " << k;
            }
        }
    EXPECT_EQ(bad, 0);
}

// Without the alpha flag the fourth byte is plain data: the pixel with 0 there still replaces the
// destination, where blending would have added it to the old value.
TEST(CImageDraw, WithoutAlphaChannelCopiesAllFourBytes) {
    CImage source;
    source.Create(2, 1, 32);
    Put(source, 0, 0, {1, 2, 3, 0});
    Put(source, 1, 0, {4, 5, 6, 7});
    CImage dest = MakeImage(3, 1, {9, 9, 9, 9});
    ASSERT_TRUE(source.Draw(dest, 1, 0));
    EXPECT_EQ(At(dest, 0, 0), (Pixel{9, 9, 9, 9}));
    EXPECT_EQ(At(dest, 1, 0), (Pixel{1, 2, 3, 0}));
    EXPECT_EQ(At(dest, 2, 0), (Pixel{4, 5, 6, 7}));
}

TEST(CImageDraw, ClipsToTheDestination) {
    CImage source = MakeImage(3, 3, {0, 0, 0, 255});
    Put(source, 2, 2, {7, 7, 7, 255});
    CImage dest = MakeImage(2, 2);
    // Offset (-2, -2) leaves only source pixel (2, 2) over the destination, at (0, 0).
    ASSERT_TRUE(source.Draw(dest, -2, -2));
    EXPECT_EQ(At(dest, 0, 0), (Pixel{7, 7, 7, 255}));
    EXPECT_EQ(At(dest, 1, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_TRUE(source.Draw(dest, 5, 5));  // entirely outside: nothing to draw
}

TEST(CImageDraw, StretchesByNearestNeighbourAtPixelCentres) {
    CImage source = MakeImage(2, 1);
    Put(source, 0, 0, {10, 0, 0, 255});
    Put(source, 1, 0, {20, 0, 0, 255});
    CImage dest = MakeImage(5, 2);
    // Column 1 samples 1.5 * 2 / 5 = 0.6, so source column 0; column 2 samples exactly 1.0, so
    // column 1.
    ASSERT_TRUE(source.Draw(dest, 0, 0, 5, 2));
    // Destination column u samples source column floor((u + 0.5) * 2 / 5): 0 0 1 1 1.
    const int expected[5] = {10, 10, 20, 20, 20};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(dest, x, y)[0], expected[x]) << x << "," << y;

    // Shrinking a 4-pixel row to 2 takes columns 1 and 3; a source rectangle offsets it.
    CImage wide = MakeImage(4, 1);
    for (int x = 0; x < 4; ++x) Put(wide, x, 0, {BYTE(x), 0, 0, 255});
    CImage small = MakeImage(2, 1);
    ASSERT_TRUE(wide.Draw(small, 0, 0, 2, 1));
    EXPECT_EQ(At(small, 0, 0)[0], 1);
    EXPECT_EQ(At(small, 1, 0)[0], 3);
    // Two source columns go to two destination columns, so nothing is skipped and columns 2 and 3
    // arrive unchanged.
    ASSERT_TRUE(wide.Draw(small, 0, 0, 2, 1, 2, 0, 2, 1));
    EXPECT_EQ(At(small, 0, 0)[0], 2);
    EXPECT_EQ(At(small, 1, 0)[0], 3);
}

TEST(CImageDraw, RefusesBadRectanglesAndDepths) {
    CImage source = MakeImage(4, 4, {1, 1, 1, 255}), dest = MakeImage(4, 4);
    // Left 1 plus width 4 ends at column 5 of a 4-pixel picture. The rectangle is refused whole,
    // unlike a destination overhang, which is clipped.
    EXPECT_FALSE(source.Draw(dest, 0, 0, 4, 4, 1, 0, 4, 4));  // source rectangle too wide
    EXPECT_FALSE(source.Draw(dest, 0, 0, 4, 4, -1, 0, 2, 2));
    EXPECT_FALSE(source.Draw(dest, 0, 0, 0, 4));
    EXPECT_FALSE(source.Draw(source, 0, 0));
    CImage shallow;
    shallow.Create(4, 4, 24);
    EXPECT_FALSE(source.Draw(shallow, 0, 0));
    EXPECT_FALSE(CImage().Draw(dest, 0, 0));
    // The refused calls must not have written anything before they returned false.
    EXPECT_EQ(At(dest, 0, 0), (Pixel{0, 0, 0, 0}));
}

TEST(CImageDraw, WorksAcrossBottomUpAndTopDownImages) {
    CImage source = MakeImage(2, 2);
    Put(source, 0, 1, {5, 6, 7, 255});
    std::vector<std::uint32_t> frame(4, 0);
    CImage view;
    view.Attach(frame.data(), 2, 2, 8);
    ASSERT_TRUE(source.Draw(view, 0, 0));
    EXPECT_EQ(frame[2], 0xFF070605u);  // row 1, column 0 of top-down memory
}
