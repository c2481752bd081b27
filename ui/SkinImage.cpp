/*
 * Loads a skin icon at the requested edge, either directly into image or through a temporary large
 * picture that ShrinkImage reduces.
 */
#include "ui/SkinImage.h"

#include "ui/PngResource.h"
#include "ui/ShrinkImage.h"

void LoadSkinIcon(CImage& image, unsigned smallId, unsigned largeId, int baseSize, int size,
                  bool premultiply) {
    if (size == baseSize) {
        LoadPngResource(image, smallId, premultiply);
        return;
    }
    CImage large;
    LoadPngResource(large, largeId, premultiply);
    ShrinkImage(image, size, size, large, premultiply);
}
