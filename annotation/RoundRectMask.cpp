#include "annotation/RoundRectMask.h"

#include "annotation/DiscMask.h"
#include "annotation/PixelAccess.h"

namespace {

// Disc coordinate for an image coordinate: the first r pixels and the last r pixels map to
// the disc's own first and last r, everything between to the centre index r - 1.
inline int SliceSource(int v, int size, int diameter, int r) {
    if (v < r) return v;
    if (v >= size - r) return v - size + diameter;
    return r - 1;
}

// Fills image from the corner piece; filled selects the rule of the filled rectangle, whose
// corner squares alone come from the disc.
void NineSlice(CImage& image, const CImage& piece, int width, int height, int diameter,
               bool filled) {
    image.Destroy();
    if (!CreateLayer(image, width, height)) return;
    const int r = diameter / 2 + diameter % 2;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            int sx = SliceSource(x, width, diameter, r), sy = SliceSource(y, height, diameter, r);
            const bool corner = (x < r || x >= width - r) && (y < r || y >= height - r);
            if (filled && !corner) sx = sy = r - 1;
            row[4 * x + 3] = piece.GetPixelAddress(sx, sy)[3];
        }
    }
}

}  // namespace

void CreateRoundRectMask(CImage& image, int width, int height, int diameter, double inset) {
    CImage disc;
    CreateDisc(disc, diameter, inset, 0);
    if (IsPixelImage(disc)) NineSlice(image, disc, width, height, diameter, true);
}

void CreateRoundRectRingMask(CImage& image, int width, int height, int diameter,
                             double thickness, double inset) {
    CImage ring;
    CreateRingMask(ring, diameter, inset, thickness);
    if (IsPixelImage(ring)) NineSlice(image, ring, width, height, diameter, false);
}
