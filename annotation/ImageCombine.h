// Primitives that combine two 32-bit images; the destination never changes size and the
// source is clipped to it. Nothing happens when either image is empty or not 32-bit.
#pragma once

#include "annotation/CImage.h"

// Source-over of source with its top-left pixel at (x, y) of dest (offsets may be negative).
// Source alpha 255 copies the source pixel, 0 leaves dest, a destination alpha of 0 takes the
// source pixel; otherwise, in exact integer arithmetic with as = sa / 255, ad = da / 255:
//   alpha  255 * (1 - (1 - as)(1 - ad)), truncated (255 stays 255);
//   colour premultiplied: d * (1 - as) + s; straight: (d * ad * (1 - as) + s * as) / (that
//          new alpha fraction), both truncated and limited to 255.
// On masks (colour bytes 0) both forms give the union of coverages.
void CompositeOver(CImage& dest, const CImage& source, int x, int y, bool premultiplied);

// Destination alpha becomes max(dest alpha, source alpha) where source, placed with its
// top-left pixel at (max(0, x), max(0, y)), covers dest. Colour bytes are not touched.
void MergeMaxAlpha(CImage& dest, const CImage& source, int x, int y);
