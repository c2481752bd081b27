#include "ui/DrawImage.h"

#include <cmath>
#include <vector>

namespace {

// One output position along an axis: the mix (1 - f) * source[i0] + f * source[i1], where an
// index of -1 stands for a transparent pixel beyond the picture's edge.
struct Tap {
    int i0;
    int i1;
    double f;
};

// Taps for output positions first .. first + count - 1 of destSize, mapping pixel centres
// onto a source of srcSize pixels.
std::vector<Tap> MakeTaps(int srcSize, int destSize, int first, int count, bool tile) {
    auto place = [&](int i) {
        if (tile) return (i % srcSize + srcSize) % srcSize;
        return i >= 0 && i < srcSize ? i : -1;
    };
    std::vector<Tap> taps(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const double u = (first + k + 0.5) * srcSize / destSize - 0.5;
        const double i = std::floor(u);
        taps[std::size_t(k)] = {place(int(i)), place(int(i) + 1), u - i};
    }
    return taps;
}

}  // namespace

void DrawImage(CImage& frame, const CStraightImage* image, int x, int y) {
    if (image && !image->IsNull()) image->GetPremultiplied().Draw(frame, x, y);
}

void DrawImageScaled(CImage& frame, const CStraightImage* image, const RECT& dest,
                     const ImageAttributes* attributes) {
    if (!image || image->IsNull() || IsRectEmpty(dest) || frame.IsNull()) return;
    const CImage& source = image->GetPremultiplied();
    const int srcWidth = source.GetWidth(), srcHeight = source.GetHeight();
    if (RectWidth(dest) == srcWidth && RectHeight(dest) == srcHeight) {
        source.Draw(frame, dest.left, dest.top);
        return;
    }
    RECT visible;
    if (!IntersectRect(&visible, dest, RECT{0, 0, frame.GetWidth(), frame.GetHeight()})) return;

    // The visible part is sampled into a premultiplied patch, then blended like any picture.
    const int width = RectWidth(visible), height = RectHeight(visible);
    CImage patch;
    if (!patch.Create(width, height, 32, CImage::createAlphaChannel)) return;
    const bool tile = attributes && attributes->wrapMode == WrapModeTile;
    const auto columns = MakeTaps(srcWidth, RectWidth(dest), visible.left - dest.left, width, tile);
    const auto rows = MakeTaps(srcHeight, RectHeight(dest), visible.top - dest.top, height, tile);
    static const BYTE transparent[4] = {};
    auto pixel = [&](int i, int j) -> const BYTE* {
        return i < 0 || j < 0 ? transparent : source.GetPixelAddress(i, j);
    };
    for (int v = 0; v < height; ++v) {
        const Tap& row = rows[std::size_t(v)];
        BYTE* out = patch.GetPixelAddress(0, v);
        for (int u = 0; u < width; ++u, out += 4) {
            const Tap& col = columns[std::size_t(u)];
            const BYTE* p00 = pixel(col.i0, row.i0);
            const BYTE* p01 = pixel(col.i1, row.i0);
            const BYTE* p10 = pixel(col.i0, row.i1);
            const BYTE* p11 = pixel(col.i1, row.i1);
            for (int c = 0; c < 4; ++c) {
                const double top = p00[c] + col.f * (p01[c] - p00[c]);
                const double bottom = p10[c] + col.f * (p11[c] - p10[c]);
                out[c] = BYTE(top + row.f * (bottom - top) + 0.5);
            }
        }
    }
    patch.Draw(frame, visible.left, visible.top);
}
