// Row kernels: the premultiplied source-over used by CImage::Draw and CompositeOver, and
// the recolouring of Colorize and the alpha maximum of MergeMaxAlpha.
// Internal to the annotation library. Pixels are 32-bit BGRA; src and dst may be unaligned
// and must not overlap.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

// AlphaBlend with constant alpha 255: every byte d (alpha included) becomes
// min(255, s + d * (255 - sa) / 255), integer division, sa the source pixel's alpha.
void BlendRowOver(BYTE* dst, const BYTE* src, int count);

// BlendRowOver on rows rows of count pixels, the rows dstPitch and srcPitch bytes apart
// (signed, as CImage::GetPitch). Blending a rectangle in one call is faster than a row at a
// time: the rows that follow are fetched ahead.
void BlendRowsOver(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch,
                   int count, int rows);

// The same arithmetic with the rules of CompositeOver's premultiplied form: a source alpha
// of 0 leaves the destination pixel as it was, a destination alpha of 0 takes the source
// pixel. Equal to BlendRowsOver wherever both images are properly premultiplied.
void CompositeRowsOver(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcPitch,
                       int count, int rows);

// Colour bytes of count pixels set from bgr (blue, green, red), alpha kept; with
// premultiplied each becomes c * a / 255 (integer division), a the pixel's alpha.
void ColourRow(BYTE* row, int count, const BYTE bgr[3], bool premultiplied);

// Each destination alpha becomes max(destination alpha, source alpha); colour bytes stay.
void MaxAlphaRow(BYTE* dst, const BYTE* src, int count);
