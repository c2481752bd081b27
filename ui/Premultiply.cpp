/*
 * Scales the colour bytes in place, so running it twice darkens translucent pixels twice.
 */
#include "ui/Premultiply.h"

void PremultiplyAlpha(CImage& image) {
    if (image.IsNull() || image.GetBPP() != 32) return;
    for (int y = 0; y < image.GetHeight(); ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255) continue;
            // 200 at alpha 128 becomes 25600 / 255 = 100.
            for (int c = 0; c < 3; ++c) p[c] = BYTE(p[c] * a / 255);
        }
    }
}
