#include "annotation/ImageCombine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "annotation/BlendRow.h"
#include "annotation/PixelAccess.h"

namespace {

// Straight-alpha source-over of one pixel, in exact integers. With q = (255 - sa)(255 - da)
// the covered fraction 1 - (1 - as)(1 - ad) is (65025 - q) / 65025, and the colour
// (d * ad * (1 - as) + s * as) / that fraction is
//   (d * da * (255 - sa) + 255 * s * sa) / (65025 - q),
// which also covers da = 255 (q = 0, fraction 1).
void CompositeStraight(BYTE* d, const BYTE* s) {
    const unsigned sa = s[3], da = d[3];
    if (sa == 0) return;
    if (sa == 255 || da == 0) {
        std::memcpy(d, s, 4);
        return;
    }
    const unsigned q = (255 - sa) * (255 - da);
    const unsigned covered = 65025 - q;
    for (int k = 0; k < 3; ++k) {
        const unsigned v = (d[k] * da * (255 - sa) + 255 * s[k] * sa) / covered;
        d[k] = BYTE(std::min(255u, v));
    }
    d[3] = BYTE(255 - (q + 254) / 255);  // truncation of 255 - q / 255
}

// The overlap of source placed at (x, y) with dest, in dest coordinates; false if none.
bool Overlap(const CImage& dest, const CImage& source, int x, int y, RECT& area) {
    const RECT destRect{0, 0, dest.GetWidth(), dest.GetHeight()};
    const std::int64_t right = std::int64_t(x) + source.GetWidth();
    const std::int64_t bottom = std::int64_t(y) + source.GetHeight();
    const RECT placed{x, y, int(std::min<std::int64_t>(right, destRect.right)),
                      int(std::min<std::int64_t>(bottom, destRect.bottom))};
    return IntersectRect(&area, destRect, placed);
}

}  // namespace

void CompositeOver(CImage& dest, const CImage& source, int x, int y, bool premultiplied) {
    if (!IsPixelImage(dest) || !IsPixelImage(source)) return;
    RECT area;
    if (!Overlap(dest, source, x, y, area)) return;
    const int count = area.right - area.left;
    if (premultiplied) {
        CompositeRowsOver(dest.GetPixelAddress(area.left, area.top), dest.GetPitch(),
                          source.GetPixelAddress(area.left - x, area.top - y), source.GetPitch(),
                          count, area.bottom - area.top);
        return;
    }
    for (int v = area.top; v < area.bottom; ++v) {
        BYTE* d = dest.GetPixelAddress(area.left, v);
        const BYTE* s = source.GetPixelAddress(area.left - x, v - y);
        for (int i = 0; i < count; ++i) CompositeStraight(d + 4 * i, s + 4 * i);
    }
}

void MergeMaxAlpha(CImage& dest, const CImage& source, int x, int y) {
    if (!IsPixelImage(dest) || !IsPixelImage(source)) return;
    x = std::max(0, x);
    y = std::max(0, y);
    RECT area;
    if (!Overlap(dest, source, x, y, area)) return;
    for (int v = area.top; v < area.bottom; ++v)
        MaxAlphaRow(dest.GetPixelAddress(area.left, v),
                    source.GetPixelAddress(area.left - x, v - y), area.right - area.left);
}
