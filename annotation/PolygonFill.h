// Polygon fill with the pixel rule of a GDI polygon region (CreatePolygonRgn, ALTERNATE
// filling, integer vertices), so that fills match what such a region would paint.
//
// The rule, the one of the X11 region code that Wine's GDI follows: pixel (x, y) is in the
// region when the point (x, y) - the pixel's top-left corner - is inside the polygon by the
// even-odd rule, counting a point on an edge as inside on the edge's left side and on top
// edges, and outside on right and bottom edges. Per scan line y, each edge that is not
// horizontal and has top y <= y < bottom y crosses the line at an exact x; the crossings
// are rounded up, sorted, and every pair [x0, x1) of consecutive crossings is filled. So
// the rectangle (0,0) (4,0) (4,3) (0,3) gives the 4 x 3 pixels from (0, 0), and a shape
// without area gives no pixel.
#pragma once

#include "annotation/CImage.h"

// Sets the alpha of every pixel of image inside the region to 255; colour bytes are not
// touched. Vertices are in image pixels; the part outside the image is ignored. Fewer than
// three vertices: nothing happens.
void FillPolygonAlpha(CImage& image, const POINT* points, int count);
