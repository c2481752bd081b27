// Text drawn with true per-pixel alpha into a 32-bit premultiplied picture (a window's
// frame or a layer): the text's coverage becomes premultiplied pixels of the colour, and
// those are blended over the picture (AlphaBlend's source-over).
#pragma once

#include "annotation/CImage.h"
#include "platform/CFont.h"
#include "platform/TextRaster.h"

// The coverage-to-alpha rule. out becomes a top-down 32-bit image of the mask's size with
// an alpha channel; a pixel of coverage a gets alpha a and colour bytes B * a / 255,
// G * a / 255, R * a / 255 (integer division), B, G, R the components of colour.
void CoverageToPixels(const platform::TextMask& mask, COLORREF colour, CImage& out);

// The same with a horizontal gradient across the mask's width W: column x has
// t = (x + 0.5) / W, and channel k gets trunc((left[k] * (1 - t) + right[k] * t) * a / 255.0).
void CoverageToGradient(const platform::TextMask& mask, COLORREF leftColour, COLORREF rightColour,
                        CImage& out);

// Lays text out in the rectangle as DrawTextW does with drawTextFormat (0x25 centred single
// line, 0x24, 0x8824 with an end ellipsis, 0x2810 / 0x2811 word-wrapped ...), and blends it
// in colour over dest at the rectangle. Text outside the rectangle is cut off. Nothing is
// drawn for a null or empty text, an empty rectangle or a format with DT_CALCRECT. A null
// or empty font is the default GUI font.
void DrawTextAlpha(CImage& dest, const wchar_t* text, int left, int top, int right, int bottom,
                   const CFont* font, COLORREF colour, UINT drawTextFormat);

// As DrawTextAlpha with format 0x2810 (word break, no prefix, edit control), the colour
// running from leftColour at the rectangle's left edge to rightColour at its right edge.
void DrawTextGradient(CImage& dest, const wchar_t* text, int left, int top, int right, int bottom,
                      const CFont* font, COLORREF leftColour, COLORREF rightColour);
