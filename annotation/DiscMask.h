// Anti-aliased discs and rings. Pixel (x, y) is the unit square [x, x + 1] x [y, y + 1];
// coverage c of a pixel becomes alpha trunc(c * 255). Results are masks (colour bytes 0)
// unless a colour is asked for; every image made is bottom-up 32-bit with an alpha channel.
#pragma once

#include "annotation/CImage.h"

// A diameter x diameter disc of radius diameter / 2 - inset around the image centre, alphas
// from the exact area of each pixel inside the circle. A colour other than 0 is written
// premultiplied (channel * coverage). Diameter below 2: the image is left as it was.
void CreateDisc(CImage& image, int diameter, double inset, COLORREF colour);

// A width x height mask holding the disc of radius around (centreX, centreY), in pixels.
// Pixels the circle crosses are supersampled 16 x 16 (samples strictly inside count).
// Radius below 0.01: the image is left as it was.
void CreateDiscMask(CImage& image, int width, int height, double centreX, double centreY,
                    double radius);

// The part of CreateDiscMask(width, height, centreX, centreY, radius) that can be non-zero:
// image becomes the mask's pixels under the disc's bounding box, with the same alphas, and
// (left, top) receives where that box lies in the full mask. An empty box leaves the image
// empty; radius below 0.01 leaves everything as it was.
void CreateDiscMaskPiece(CImage& image, int* left, int* top, int width, int height, double centreX,
                         double centreY, double radius);

// The ring between the discs of CreateDisc(diameter, inset) and
// CreateDisc(diameter, inset + thickness): the outer disc's alpha less the inner disc's.
// Left as it was when diameter < 2 or 2 * (inset + thickness) >= diameter.
void CreateRingMask(CImage& image, int diameter, double inset, double thickness);
