#include "annotation/RoundRectMask.h"

#include <algorithm>
#include <cstring>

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
// corner squares alone come from the piece and everything else from its centre. The rows
// between the corners are all alike: the first is computed and copied to the others.
void NineSlice(CImage& image, const CImage& piece, int width, int height, int diameter,
               bool filled) {
    image.Destroy();
    if (!CreateLayer(image, width, height)) return;
    const int r = diameter / 2 + diameter % 2, ce = r - 1;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        if (y > r && y < height - r) {
            std::memcpy(row, image.GetPixelAddress(0, r), std::size_t(width) * 4);
            continue;
        }
        // A filled rectangle reads the piece's own columns only in its corner rows, and its
        // centre everywhere else; an outline reads them in every row.
        const bool cornerRow = y < r || y >= height - r;
        const bool sliced = !filled || cornerRow;
        const int sy = SliceSource(y, height, diameter, r);
        const BYTE* sourceRow = piece.GetPixelAddress(0, sliced ? sy : ce);
        const BYTE* centreRow = piece.GetPixelAddress(0, filled ? ce : sy);
        const int left = std::min(r, width), right = std::max(left, width - r);
        for (int x = 0; x < left; ++x) row[4 * x + 3] = sourceRow[4 * (sliced ? x : ce) + 3];
        for (int x = left; x < right; ++x) row[4 * x + 3] = centreRow[4 * ce + 3];
        for (int x = right; x < width; ++x)
            row[4 * x + 3] = sourceRow[4 * (sliced ? x - width + diameter : ce) + 3];
    }
}

}  // namespace

void CreateRoundRectMask(CImage& image, int width, int height, int diameter, double inset) {
    CImage disc;
    CreateDisc(disc, diameter, inset, 0);
    if (IsPixelImage(disc)) NineSlice(image, disc, width, height, diameter, true);
}

void CreateRoundRectRingMask(CImage& image, int width, int height, int diameter, double thickness,
                             double inset) {
    CImage ring;
    CreateRingMask(ring, diameter, inset, thickness);
    if (IsPixelImage(ring)) NineSlice(image, ring, width, height, diameter, false);
}
