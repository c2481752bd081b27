/*
 * These tests encode small pixel lists to PNG in memory with libpng, decode them with DecodePng()
 * and check the image that results. EncodePng() here is a helper local to the tests, so the
 * decoder is checked against libpng's own writer. They cover the order of channels and rows, the
 * choice between 24 and 32 bits, and damaged input, which must leave the image null.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "tests/annotation/PixelTestUtil.h"
#include "ui/PngDecode.h"

namespace {

// Encodes width x height pixels (top row first, tightly packed) as a PNG file with libpng.
std::vector<std::uint8_t> EncodePng(int width, int height, png_uint_32 format,
                                    const std::vector<std::uint8_t>& pixels) {
    png_image png;
    // libpng's simplified interface expects a zeroed structure with the version set before
    // anything else is called.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width);
    png.height = png_uint_32(height);
    png.format = format;
    png_alloc_size_t size = 0;
    // Without a buffer the call writes nothing and only reports the size needed; the second call
    // writes and sets the size actually used. A row stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<std::uint8_t> file(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, file.data(), &size, 0, pixels.data(), 0, nullptr));
    file.resize(size);
    return file;
}

}  // namespace

TEST(DecodePng, RgbaFileGivesStraightBgraPixelsBottomUp) {
    // Red at half alpha, green, blue at alpha 1, transparent white.
    const auto file = EncodePng(2, 2, PNG_FORMAT_RGBA,
                                {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 1, 255, 255, 255, 0});
    CImage image;
    ASSERT_TRUE(DecodePng(file, image));
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetBPP(), 32);
    EXPECT_TRUE(image.HasAlphaChannel());
    // A negative pitch means that the rows are stored from the bottom up.
    EXPECT_LT(image.GetPitch(), 0);
    EXPECT_EQ(At(image, 0, 0), (Pixel{0, 0, 255, 128}));
    EXPECT_EQ(At(image, 1, 0), (Pixel{0, 255, 0, 255}));
    // Straight colour: blue stays 255 at alpha 1, where multiplied colour would be 1.
    EXPECT_EQ(At(image, 0, 1), (Pixel{255, 0, 0, 1}));
    EXPECT_EQ(At(image, 1, 1), (Pixel{255, 255, 255, 0}));
}

TEST(DecodePng, FileWithoutTransparencyGivesTwentyFourBits) {
    const auto file = EncodePng(3, 1, PNG_FORMAT_RGB, {10, 20, 30, 40, 50, 60, 70, 80, 90});
    CImage image;
    ASSERT_TRUE(DecodePng(file, image));
    EXPECT_EQ(image.GetBPP(), 24);
    EXPECT_FALSE(image.HasAlphaChannel());
    // These pixels have three bytes and Pixel has four values, so the bytes are read directly, in
    // the order blue, green, red.
    const BYTE* last = image.GetPixelAddress(2, 0);
    EXPECT_EQ(last[0], 90);
    EXPECT_EQ(last[1], 80);
    EXPECT_EQ(last[2], 70);
}

TEST(DecodePng, GreyWithAlphaBecomesBgra) {
    const auto file = EncodePng(1, 1, PNG_FORMAT_GA, {77, 200});
    CImage image;
    ASSERT_TRUE(DecodePng(file, image));
    EXPECT_EQ(At(image, 0, 0), (Pixel{77, 77, 77, 200}));
}

TEST(DecodePng, UnreadableDataLeavesTheImageEmpty) {
    const auto file = EncodePng(4, 4, PNG_FORMAT_RGBA, std::vector<std::uint8_t>(64, 9));
    // Signature and header take 33 bytes, so 40 bytes end inside the next chunk. The closing chunk
    // takes 12, so cutting 20 also removes the end of the pixel data.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
        std::vector<std::uint8_t>(file.begin(), file.begin() + 40),  // header, no pixels
        std::vector<std::uint8_t>(file.begin(), file.end() - 20),    // pixels cut short
    };
    for (const auto& data : bad) {
        // The image starts out filled, so a failed decode has to clear it, not just leave it
        // alone.
        CImage image = MakeImage(2, 2, {1, 2, 3, 4});
        EXPECT_FALSE(DecodePng(data, image)) << data.size() << " bytes";
        EXPECT_TRUE(image.IsNull());
    }
}
