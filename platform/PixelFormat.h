// Conversions between the program's 32-bit BGRA pixels and the pixel formats a display
// may use (16-bit 5-6-5, 30-bit 10-10-10, any TrueColor masks), as pure functions over
// rows of bytes so that a screen of any depth gives the same frozen picture.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace platform {

// How one pixel of a display's image is stored: bitsPerPixel 16, 24 or 32, the value's
// bytes lowest first (msbFirst false) or highest first, and the channel masks of the
// value. Every mask must be one run of 1 to 16 bits.
struct PixelFormat {
    int bitsPerPixel = 32;
    bool msbFirst = false;
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0x00FF00;
    std::uint32_t blueMask = 0x0000FF;
};

// True for the format whose pixels are the program's own bytes (blue, green, red, pad):
// nothing needs converting.
bool IsBgra32(const PixelFormat& format);
// False for a format the conversions do not handle (a mask of more than 16 bits, none,
// a bit count other than 16, 24 or 32).
bool IsSupported(const PixelFormat& format);

// width x height pixels of src (srcPitch bytes a row) in format become opaque BGRA in dst
// (dstPitch bytes a row). A channel of n bits is scaled to 8 with rounding, so 5-bit 31
// and 10-bit 1023 both give 255.
void ConvertToBgra32(const BYTE* src, int srcPitch, const PixelFormat& format, int width,
                     int height, BYTE* dst, int dstPitch);
// The other way, for showing a frame on such a display: each channel rounded to its
// nearest value of n bits, so that a pixel read from the display comes back unchanged.
void ConvertFromBgra32(const BYTE* src, int srcPitch, int width, int height,
                       const PixelFormat& format, BYTE* dst, int dstPitch);

}  // namespace platform
