// Anti-aliased thick lines with round caps, as masks (colour bytes 0). The body of a
// slanted line is the exact area of each pixel inside the strip of the line's width; the
// caps are discs united with it by CompositeOver (alpha 1 - (1 - a)(1 - b)). Each builder
// replaces the image and reports the rectangle the mask covers, in the coordinates of the
// points given: left and top inclusive, right and bottom exclusive; the mask is
// (right - left) x (bottom - top).
#pragma once

#include "annotation/CImage.h"
#include "annotation/ColumnSpan.h"

// Area of the unit square [x, x + 1] x [y, y + 1] between the lines v = slope * u + low
// and v = slope * u + high (slope > 0, high > low), in [0, 1]. Squares that are entirely
// outside or inside the strip (corners compared with a tolerance of 1e-5) give 0 or 1.
double StripCoverage(int x, int y, double slope, double high, double low);

// The segment between the centres of pixels (x1, y1) and (x2, y2), width pixels wide
// (below 0.004 taken as 1), with round caps. Widths up to about 1 have no caps and are cut
// by the end pixels; vertical and horizontal segments are the cap disc stretched along the
// segment.
void CreateLineMask(CImage& image, int* left, int* top, int* right, int* bottom, int x1, int y1,
                    int x2, int y2, double width);

// The segment between (x1, y1) and (x2, y2), given in pixels as doubles (a pixel centre is
// x + 0.5), width pixels wide, with supersampled round caps of radius width / 2. Nearly
// horizontal or vertical segments (within 0.01) use separable box coverage. Width below
// 0.004: nothing happens.
void CreateSubpixelLineMask(CImage& image, int* left, int* top, int* right, int* bottom, double x1,
                            double y1, double x2, double y2, double width);

// The rectangle CreateSubpixelLineMask reports for the segment (the mask's place and size).
RECT SubpixelLineBox(double x1, double y1, double x2, double y2, double width);

// What CreateSubpixelLineMask(mask, ...) followed by MergeMaxAlpha(target, mask, box.left -
// originX, box.top - originY) does to target, without making the mask: only the pixels the
// line can reach are visited, so a long thin line costs its length and not its box. target
// pixel (0, 0) lies at (originX, originY) in the coordinates of the points; the part of the
// box outside target is left out. rows, when given, holds one span per target row, and each
// is widened to every column whose alpha this raises. Width below 0.004: nothing happens.
void MergeSubpixelLineMask(CImage& target, int originX, int originY, double x1, double y1,
                           double x2, double y2, double width, ColumnSpan* rows);
