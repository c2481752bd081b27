// Turning straight alpha into premultiplied alpha.
#pragma once

#include "annotation/CImage.h"

// Multiplies the colour bytes of every pixel of a 32-bit image by its alpha: alpha 0 gives
// black, alpha 255 leaves the pixel as it is, anything between gives c * a / 255 (integer
// division). Empty images and other depths are left alone.
void PremultiplyAlpha(CImage& image);
