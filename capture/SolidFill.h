// Uniform pictures stretched over rectangles of a frame, without stretching: the overlay's
// dimming, border, grips and label box are one colour each, so the blend of CImage::Draw
// reduces to one premultiplied pixel over every pixel of the rectangle.
#pragma once

#include "annotation/CImage.h"

// Every pixel of r inside image (32 bits) becomes, byte by byte,
// min(255, s + d * (255 - sa) / 255) with s the bytes of pixel and sa its alpha.
void BlendSolidRect(CImage& image, const RECT& r, const BYTE pixel[4]);
