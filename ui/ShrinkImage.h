// Reducing a picture by area averaging (how every skin icon reaches the size a display needs).
#pragma once

#include "annotation/CImage.h"

// Shrinks src to width x height into dst. Each target pixel averages the source pixels its
// footprint covers, each weighted by the covered fraction of its area. In a 32-bit source a
// pixel of alpha 0 takes no part at all, so straight colour is averaged over the visible
// pixels only (transparent surroundings do not darken an icon's edge) while alpha is averaged
// over the whole footprint; with premultiplied true colour is averaged like alpha.
//
// A 32-bit source gives a 32-bit dst with an alpha channel, a 24-bit one a 24-bit dst. When src
// is not wider than width or not taller than height, dst becomes a plain copy of src at the
// source size (CloneImage). An empty src, or one of another depth, leaves dst untouched; a
// target of no pixels leaves dst empty. dst may be src itself.
void ShrinkImage(CImage& dst, int width, int height, const CImage& src, bool premultiplied);
