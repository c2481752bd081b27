// The picture sent for recognition, as a JPEG file image in memory (libjpeg-turbo).
#pragma once

#include <vector>

#include "annotation/CImage.h"

// The quality and chroma subsampling (4:2:0) of GDI+'s JPEG encoder without parameters.
inline constexpr int g_nJpegQuality = 75;

// Encodes a 24- or 32-bit picture (bottom-up or top-down; alpha ignored) as a baseline
// JPEG file into out. False, out empty, for an empty picture, another depth, or a picture
// larger than JPEG allows (65500 pixels a side).
bool EncodeJpeg(const CImage& image, std::vector<BYTE>& out, int nQuality = g_nJpegQuality);
