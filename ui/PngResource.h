// Loading a skin picture built into the program (res/Resources.h) by resource id.
#pragma once

#include "annotation/CImage.h"

// Decodes the built-in PNG picture id into image. A missing id leaves image untouched (not
// even emptied); otherwise image is emptied and decoded into (DecodePng), and stays empty when
// the picture cannot be decoded. With premultiply a 32-bit result is premultiplied
// (PremultiplyAlpha); without, its colour is straight.
void LoadPngResource(CImage& image, unsigned id, bool premultiply);
