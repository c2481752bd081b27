/*
 * Looks the picture up by id, decodes it, and premultiplies only after a successful decode.
 */
#include "ui/PngResource.h"

#include "res/Resources.h"
#include "ui/PngDecode.h"
#include "ui/Premultiply.h"

void LoadPngResource(CImage& image, unsigned id, bool premultiply) {
    const auto bytes = FindPngResource(id);
    if (bytes.empty()) return;
    if (DecodePng(bytes, image) && premultiply) PremultiplyAlpha(image);
}
