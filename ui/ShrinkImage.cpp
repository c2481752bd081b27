#include "ui/ShrinkImage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "annotation/ImageCreate.h"

namespace {

// Share of source cell [i, i + 1) that lies inside the footprint [lo, hi).
double Coverage(int i, double lo, double hi) {
    if (i < lo) return (i + 1) - lo;
    if (i + 1 > hi) return hi - i;
    return 1.0;
}

// Rounds half down: the fraction must exceed one half to round up.
BYTE RoundToByte(double v) {
    const int r = int(v);
    return BYTE(std::min(255, v - r > 0.5 ? r + 1 : r));
}

}  // namespace

void ShrinkImage(CImage& dst, int width, int height, const CImage& src, bool premultiplied) {
    const int bpp = src.GetBPP();
    if (src.IsNull() || (bpp != 24 && bpp != 32)) return;
    const int srcWidth = src.GetWidth();
    const int srcHeight = src.GetHeight();
    if (srcWidth <= width || srcHeight <= height) {
        CloneImage(dst, src);
        return;
    }
    // Built aside so that dst may be src.
    CImage out;
    const int channels = bpp / 8;
    const bool hasAlpha = channels == 4;
    if (width <= 0 || height <= 0 ||
        !out.Create(width, height, bpp, hasAlpha ? CImage::createAlphaChannel : 0)) {
        dst.Destroy();
        return;
    }

    // Source pixels per target pixel, horizontally and vertically.
    const double sx = double(srcWidth) / width;
    const double sy = double(srcHeight) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        BYTE* target = out.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, target += channels) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double weight = 0;
            std::array<double, 4> sum{};
            for (int j = int(y0); j < y1 && j < srcHeight; ++j) {
                const double wy = Coverage(j, y0, y1);
                const BYTE* p = src.GetPixelAddress(int(x0), j);
                for (int i = int(x0); i < x1 && i < srcWidth; ++i, p += channels) {
                    if (hasAlpha && p[3] == 0) continue;
                    const double w = Coverage(i, x0, x1) * wy;
                    weight += w;
                    for (int c = 0; c < channels; ++c) sum[c] += p[c] * w;
                }
            }
            if (weight < 0.01) continue;  // nothing visible: the pixel stays all zero
            for (int c = 0; c < channels; ++c) {
                const bool overFootprint = premultiplied || c == 3;
                target[c] = RoundToByte(sum[c] / (overFootprint ? sx * sy : weight));
            }
        }
    }
    dst = std::move(out);
}
