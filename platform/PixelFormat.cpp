/*
 * Converts rows of pixels between 32-bit BGRA and formats described by three channel masks. Both
 * directions split the masks into shift and maximum once, then treat each pixel as one integer
 * whose channels are scaled separately. The conversions do not check the format themselves, so
 * IsSupported must have accepted it: an empty mask would lead to a division by zero in
 * ExpandTable.
 */
#include "platform/PixelFormat.h"

#include <bit>
#include <vector>

namespace platform {
namespace {

struct Channel {
    int shift = 0;
    int bits = 0;
    std::uint32_t max = 0;  // largest value of the channel, after shifting down
};

// The mask 0x07E0 gives shift 5, 6 bits and max 63.
Channel ChannelOf(std::uint32_t mask) {
    Channel c;
    if (!mask) return c;
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
    c.max = (1u << c.bits) - 1;
    return c;
}

bool IsOneRun(std::uint32_t mask) {
    if (!mask) return false;
    std::uint32_t shifted = mask >> std::countr_zero(mask);
    // A single run shifted down is all ones, so adding one shares no bit with it: 0x1F & 0x20 is
    // 0, while 0xB & 0xC is 8 and fails.
    return (shifted & (shifted + 1)) == 0 && std::popcount(mask) <= 16;
}

// The bytes 34 12 (hex) give 0x1234 lowest first and 0x3412 highest first.
std::uint32_t ReadPixel(const BYTE* p, int bytes, bool msbFirst) {
    std::uint32_t v = 0;
    if (msbFirst)
        for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    else
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void WritePixel(BYTE* p, int bytes, bool msbFirst, std::uint32_t v) {
    for (int i = 0; i < bytes; ++i) {
        BYTE b = BYTE(v >> (8 * i));
        if (msbFirst)
            p[bytes - 1 - i] = b;
        else
            p[i] = b;
    }
}

// Channel value to 8 bits, one table per channel: at most 65536 entries, usually 32 to
// 1024.
std::vector<BYTE> ExpandTable(const Channel& c) {
    std::vector<BYTE> table(std::size_t(c.max) + 1);
    // Adding half the maximum rounds to nearest: 5-bit 16 becomes (4080 + 15) / 31 = 132.
    for (std::uint32_t v = 0; v <= c.max; ++v) table[v] = BYTE((v * 255 + c.max / 2) / c.max);
    return table;
}

std::uint32_t Narrow(BYTE v8, const Channel& c) {
    // Reverses ExpandTable with the same rounding: 132 in 5 bits is (4092 + 127) / 255 = 16 again.
    return (v8 * c.max + 127) / 255;
}

}  // namespace

bool IsBgra32(const PixelFormat& f) {
    return f.bitsPerPixel == 32 && !f.msbFirst && f.redMask == 0xFF0000 &&
           f.greenMask == 0x00FF00 && f.blueMask == 0x0000FF;
}

bool IsSupported(const PixelFormat& f) {
    return (f.bitsPerPixel == 16 || f.bitsPerPixel == 24 || f.bitsPerPixel == 32) &&
           IsOneRun(f.redMask) && IsOneRun(f.greenMask) && IsOneRun(f.blueMask);
}

void ConvertToBgra32(const BYTE* src, int srcPitch, const PixelFormat& format, int width,
                     int height, BYTE* dst, int dstPitch) {
    Channel r = ChannelOf(format.redMask), g = ChannelOf(format.greenMask),
            b = ChannelOf(format.blueMask);
    std::vector<BYTE> rt = ExpandTable(r), gt = ExpandTable(g), bt = ExpandTable(b);
    int bytes = format.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const BYTE* s = src + std::size_t(y) * srcPitch;
        BYTE* d = dst + std::size_t(y) * dstPitch;
        for (int x = 0; x < width; ++x, s += bytes, d += 4) {
            std::uint32_t v = ReadPixel(s, bytes, format.msbFirst);
            // The masking removes the other channels and any unused bits, and keeps the index
            // inside the table.
            d[0] = bt[(v >> b.shift) & b.max];
            d[1] = gt[(v >> g.shift) & g.max];
            d[2] = rt[(v >> r.shift) & r.max];
            d[3] = 255;
        }
    }
}

void ConvertFromBgra32(const BYTE* src, int srcPitch, int width, int height,
                       const PixelFormat& format, BYTE* dst, int dstPitch) {
    Channel r = ChannelOf(format.redMask), g = ChannelOf(format.greenMask),
            b = ChannelOf(format.blueMask);
    int bytes = format.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const BYTE* s = src + std::size_t(y) * srcPitch;
        BYTE* d = dst + std::size_t(y) * dstPitch;
        for (int x = 0; x < width; ++x, s += 4, d += bytes) {
            // The source's fourth byte is dropped, and bits outside the three masks are written as
            // zero.
            std::uint32_t v = (Narrow(s[2], r) << r.shift) | (Narrow(s[1], g) << g.shift) |
                              (Narrow(s[0], b) << b.shift);
            WritePixel(d, bytes, format.msbFirst, v);
        }
    }
}

}  // namespace platform
