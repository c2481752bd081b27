// Skin icons at the pixel size a display needs.
#pragma once

#include "annotation/CImage.h"

// Most skin icons come as a pair: a small picture of baseSize pixels (16, 19, 20 or 21) drawn
// for a scale of 1.0, and a large one of four times that edge. When size equals baseSize the
// small picture is loaded as it is; otherwise the large one is loaded and shrunk to
// size x size by area averaging (ShrinkImage), premultiplied or straight as asked. The large
// picture is never made from the small one nor the other way round.
void LoadSkinIcon(CImage& image, unsigned smallId, unsigned largeId, int baseSize, int size,
                  bool premultiply);
