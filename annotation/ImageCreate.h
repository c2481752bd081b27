// Primitives that (re)create an image: solid fills, frames and deep copies. The image is
// destroyed first and recreated bottom-up, 32 bits with an alpha channel (CloneImage: as
// the source). A failed creation leaves it empty.
#pragma once

#include "annotation/CImage.h"

// Every pixel the same colour at the same alpha, premultiplied: channel * alpha / 255.
void CreateSolid(CImage& image, int width, int height, COLORREF colour, BYTE alpha);

// A one-pixel opaque frame without its four corner pixels; corners and inside stay fully
// transparent (all four bytes 0), so they add nothing when blended.
void CreateCornerlessFrame(CImage& image, int width, int height, COLORREF colour);

// An opaque frame of the given thickness in pixels, hard-edged; when the frame would meet
// itself (2 * thickness not below width or height) the whole image is filled.
void CreateBorder(CImage& image, int width, int height, int thickness, COLORREF colour);

// dest becomes a deep copy of source (same size and depth; 32-bit copies get an alpha
// channel). Nothing happens when source is empty or is dest itself.
void CloneImage(CImage& dest, const CImage& source);
