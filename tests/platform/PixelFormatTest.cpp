/*
 * Checks the conversion between 32-bit BGRA and the pixel layouts a display may use, which a
 * PixelFormat describes by its bits per pixel, its byte order and its red, green and blue masks.
 * Single pixels pin down rounding, byte order and masks; larger pictures check the row pitches and
 * that widening and narrowing again loses nothing. Formats outside the supported kinds must be
 * refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/PixelFormat.h"

namespace {

using platform::ConvertFromBgra32;
using platform::ConvertToBgra32;
using platform::PixelFormat;

constexpr PixelFormat kRgb565{16, false, 0xF800, 0x07E0, 0x001F};
constexpr PixelFormat kRgb101010{32, false, 0x3FF00000, 0x000FFC00, 0x000003FF};

using Bgra = std::array<BYTE, 4>;

// Converts a picture of one pixel, with the number of bytes as the source pitch. The result reads
// blue, green, red, alpha, and alpha is 255 in the cases below as these formats carry none.
Bgra ConvertOne(const std::vector<BYTE>& bytes, const PixelFormat& format) {
    Bgra out{};
    ConvertToBgra32(bytes.data(), int(bytes.size()), format, 1, 1, out.data(), 4);
    return out;
}

TEST(PixelFormat, SixteenBitChannelsScaleToEightBitsWithRounding) {
    struct Case {
        std::uint16_t pixel;
        Bgra bgra;
    } cases[] = {
        {0xF800, {0, 0, 255, 255}},     {0x07E0, {0, 255, 0, 255}},
        {0x001F, {255, 0, 0, 255}},     {0x0000, {0, 0, 0, 255}},
        {0xFFFF, {255, 255, 255, 255}}, {0x8410, {132, 130, 132, 255}},  // 16, 32, 16 of 31, 63, 31
    };
    // 0x8410 shows the rounding: 16 * 255 / 31 is 131.6 and gives 132, and 32 * 255 / 63 is 129.5
    // and gives 130.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        EXPECT_EQ(ConvertOne({BYTE(c.pixel), BYTE(c.pixel >> 8)}, kRgb565), c.bgra);
    }
    // The same red pixel, 0xF800, with its high byte first in memory.
    PixelFormat bigEndian = kRgb565;
    bigEndian.msbFirst = true;
    EXPECT_EQ(ConvertOne({0xF8, 0x00}, bigEndian), (Bgra{0, 0, 255, 255}));
}

TEST(PixelFormat, ThirtyBitChannelsKeepTheirTopBitsRounded) {
    auto bytes = [](std::uint32_t v) {
        return std::vector<BYTE>{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    };
    EXPECT_EQ(ConvertOne(bytes(0x3FF00000), kRgb101010), (Bgra{0, 0, 255, 255}));
    EXPECT_EQ(ConvertOne(bytes(1023u << 10), kRgb101010), (Bgra{0, 255, 0, 255}));
    // 512 * 255 / 1023 is 127.6 and gives 128, while 2 on the next line comes to just under a half
    // and gives 0.
    EXPECT_EQ(ConvertOne(bytes(512), kRgb101010), (Bgra{128, 0, 0, 255}));
    EXPECT_EQ(ConvertOne(bytes(2), kRgb101010), (Bgra{0, 0, 0, 255}));
}

TEST(PixelFormat, PackedTwentyFourBitsAndSwappedMasks) {
    PixelFormat packed{24, false, 0xFF0000, 0x00FF00, 0x0000FF};
    // Read lowest byte first this is 0x302010, so red is 0x30 and the bytes keep their order.
    EXPECT_EQ(ConvertOne({0x10, 0x20, 0x30}, packed), (Bgra{0x10, 0x20, 0x30, 255}));
    PixelFormat bgr{32, false, 0x0000FF, 0x00FF00, 0xFF0000};  // red in the lowest byte
    EXPECT_EQ(ConvertOne({0x10, 0x20, 0x30, 0}, bgr), (Bgra{0x30, 0x20, 0x10, 255}));
    EXPECT_TRUE(platform::IsBgra32(PixelFormat{}));
    EXPECT_FALSE(platform::IsBgra32(bgr));
}

TEST(PixelFormat, RowsFollowTheirPitches) {
    // Two rows of three 16-bit pixels, each row padded to 8 bytes.
    std::vector<BYTE> src = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xAA, 0xAA,
                             0xFF, 0xFF, 0x00, 0x00, 0x00, 0xF8, 0xAA, 0xAA};
    // The 0x55 filling shows whether the conversion writes past the third pixel of a row.
    std::vector<BYTE> dst(2 * 16, 0x55);  // rows of 16 bytes: 3 pixels and 4 untouched
    ConvertToBgra32(src.data(), 8, kRgb565, 3, 2, dst.data(), 16);
    EXPECT_EQ(std::vector<BYTE>(dst.begin(), dst.begin() + 16),
              (std::vector<BYTE>{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0x55, 0x55, 0x55,
                                 0x55}));
    EXPECT_EQ(std::vector<BYTE>(dst.begin() + 16, dst.begin() + 28),
              (std::vector<BYTE>{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(PixelFormat, EverySixteenBitPixelComesBackUnchanged) {
    // All 65536 values in one row. Neighbouring 5-bit levels lie about 8 apart in eight bits and
    // 6-bit levels about 4, so rounding to the nearest finds each one again.
    std::vector<BYTE> src(65536 * 2), bgra(65536 * 4), back(65536 * 2);
    for (int v = 0; v < 65536; ++v) {
        src[2 * v] = BYTE(v);
        src[2 * v + 1] = BYTE(v >> 8);
    }
    ConvertToBgra32(src.data(), int(src.size()), kRgb565, 65536, 1, bgra.data(), int(bgra.size()));
    ConvertFromBgra32(bgra.data(), int(bgra.size()), 65536, 1, kRgb565, back.data(),
                      int(back.size()));
    EXPECT_EQ(back, src);
}

TEST(PixelFormat, FramesNarrowToTheNearestValue) {
    Bgra grey{128, 128, 128, 255};
    std::array<BYTE, 2> out{};
    // 128 * 31 / 255 is 15.6 and 128 * 63 / 255 is 31.6, so cutting off the fraction would give 15
    // and 31.
    ConvertFromBgra32(grey.data(), 4, 1, 1, kRgb565, out.data(), 2);
    // 128 of 255 is nearest to 16 of 31 and 32 of 63.
    EXPECT_EQ(out[0] | (out[1] << 8), (16 << 11) | (32 << 5) | 16);
}

TEST(PixelFormat, FormatsItCannotConvertAreRefused) {
    EXPECT_TRUE(platform::IsSupported(kRgb565));
    EXPECT_TRUE(platform::IsSupported(kRgb101010));
    EXPECT_FALSE(platform::IsSupported(PixelFormat{8, false, 0xE0, 0x1C, 0x03}));
    // The red mask has a gap between its bits, and on the next line it is empty.
    EXPECT_FALSE(platform::IsSupported(PixelFormat{16, false, 0xF00F, 0x07E0, 0x001F}));
    EXPECT_FALSE(platform::IsSupported(PixelFormat{32, false, 0, 0xFF00, 0xFF}));
}

}  // namespace
