// Decoding a PNG file held in memory into the program's pixel surface.
#pragma once

#include <cstdint>
#include <span>

#include "annotation/CImage.h"

// Decodes data into image (destroyed first), bottom-up like every image the program makes.
// A file with transparency (an alpha channel or a tRNS chunk) becomes 32 bits per pixel with
// an alpha channel and straight (not premultiplied) colour; any other becomes 24 bits.
// Grey, palette and 16-bit files are converted to 8 bits per channel. Returns false and leaves
// image empty when data is not a PNG file that can be read.
bool DecodePng(std::span<const std::uint8_t> data, CImage& image);
