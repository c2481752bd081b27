// Rectangles with rounded corners as masks (colour bytes 0), nine-sliced from one disc or
// ring of the corner diameter: the corners are the quadrants of the disc, every other pixel
// takes the disc's centre column or row. The image is replaced by a width x height mask.
#pragma once

#include "annotation/CImage.h"

// Filled: corners from CreateDisc(diameter, inset); every pixel outside the four corner
// squares takes the disc's centre alpha, so the straight edges are as hard as the centre.
// Needs diameter >= 2; otherwise the image is left as it was.
void CreateRoundRectMask(CImage& image, int width, int height, int diameter, double inset);

// Outline: nine slices of CreateRingMask(diameter, inset, thickness). Needs diameter >= 2
// and 2 * (inset + thickness) < diameter; otherwise the image is left as it was.
void CreateRoundRectRingMask(CImage& image, int width, int height, int diameter, double thickness,
                             double inset);
