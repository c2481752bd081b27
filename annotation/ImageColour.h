// Primitives that recolour an image in place: colour bytes from a colour, a gradient or a
// rescaled alpha. Images must be 32 bits per pixel; empty images are left alone.
#pragma once

#include "annotation/CImage.h"
#include "annotation/ColumnSpan.h"

// Sets the colour bytes of every pixel from colour (0x00BBGGRR), alpha unchanged. With
// premultiplied true each channel is scaled by the pixel's alpha (channel * a / 255), so a
// pixel of alpha 0 ends black.
void Colorize(CImage& image, COLORREF colour, bool premultiplied);

// Rescales the non-zero alphas so that the largest becomes peak: a -> a * peak / max
// (truncated). Colour bytes are not touched; an all-transparent image is unchanged.
void SetPeakAlpha(CImage& image, BYTE peak);

// Colour bytes from a top-to-bottom gradient: row y of h rows gets, per channel,
// ((h - 1 - y) * top + (y + 1) * bottom) / h, so the last row is exactly bottom. With
// premultiplied true each value is scaled by the pixel's alpha.
void VerticalGradient(CImage& image, COLORREF top, COLORREF bottom, bool premultiplied);

// Premultiplied colour bytes from a radial gradient around (centreX, centreY), in pixels.
// t is a pixel's distance from the centre (integer pixel coordinates) over the distance to
// the farthest image corner; the weight f of inner is, by mode: 1: 1 - sqrt(1 - (1 - t)^2),
// 2: (1 - t)^2, 3: 1 - t, 4: 1 - t^2, 5: sqrt(1 - t^2), any other: 1.
void RadialGradient(CImage& image, COLORREF inner, COLORREF outer, double centreX, double centreY,
                    int mode);

// Colorize(image, colour, true) and RadialGradient(...) for an image whose pixels are all
// zero outside the given columns of each row (rows holds one span per image row): only those
// columns are visited, and the bytes come out the same, since both leave an all-zero pixel
// all zero.
void ColorizeColumns(CImage& image, COLORREF colour, const ColumnSpan* rows);
void RadialGradientColumns(CImage& image, COLORREF inner, COLORREF outer, double centreX,
                           double centreY, int mode, const ColumnSpan* rows);
