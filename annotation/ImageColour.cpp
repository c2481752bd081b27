#include "annotation/ImageColour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "annotation/BlendRow.h"
#include "annotation/PixelAccess.h"

namespace {

inline BYTE Premultiply(unsigned channel, unsigned alpha) {
    return BYTE(channel * alpha / 255);
}

}  // namespace

void Colorize(CImage& image, COLORREF colour, bool premultiplied) {
    if (!IsPixelImage(image)) return;
    const BYTE bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    const int width = image.GetWidth(), height = image.GetHeight();
    for (int y = 0; y < height; ++y)
        ColourRow(image.GetPixelAddress(0, y), width, bgr, premultiplied);
}

void SetPeakAlpha(CImage& image, BYTE peak) {
    if (!IsPixelImage(image)) return;
    unsigned largest = 0;
    for (int y = 0; y < image.GetHeight() && largest < 255; ++y) {
        const BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x)
            largest = std::max<unsigned>(largest, p[4 * x + 3]);
    }
    if (largest == 0 || largest == peak) return;
    // a * peak / largest in integers: the largest alpha becomes exactly peak, which the same
    // ratio taken as a double does not always give (7 * (61 / 7.0) truncates to 60).
    ForEachPixel(image, [&](BYTE* p, int, int) {
        if (p[3] != 0) p[3] = BYTE(p[3] * unsigned(peak) / largest);
    });
}

void VerticalGradient(CImage& image, COLORREF top, COLORREF bottom, bool premultiplied) {
    if (image.GetBPP() != 32) return;
    const std::int64_t h = image.GetHeight();
    const int from[3] = {GetBValue(top), GetGValue(top), GetRValue(top)};
    const int to[3] = {GetBValue(bottom), GetGValue(bottom), GetRValue(bottom)};
    for (int y = 0; y < h; ++y) {
        BYTE row[3];
        for (int k = 0; k < 3; ++k) row[k] = BYTE(((h - 1 - y) * from[k] + (y + 1) * to[k]) / h);
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x, p += 4)
            for (int k = 0; k < 3; ++k) p[k] = premultiplied ? Premultiply(row[k], p[3]) : row[k];
    }
}

namespace {

double Distance(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

double InnerWeight(int mode, double t) {
    switch (mode) {
        case 1:
            return 1.0 - std::sqrt(1.0 - (1.0 - t) * (1.0 - t));
        case 2:
            return (1.0 - t) * (1.0 - t);
        case 3:
            return 1.0 - t;
        case 4:
            return 1.0 - t * t;
        case 5:
            return std::sqrt(std::max(0.0, 1.0 - t * t));
        default:
            return 1.0;
    }
}

}  // namespace

void RadialGradient(CImage& image, COLORREF inner, COLORREF outer, double centreX, double centreY,
                    int mode) {
    if (!IsPixelImage(image)) return;
    const double w = image.GetWidth(), h = image.GetHeight();
    const double reach =
        std::max({Distance(centreX, centreY), Distance(w - centreX, centreY),
                  Distance(centreX, h - centreY), Distance(w - centreX, h - centreY)});
    const double in[3] = {double(GetBValue(inner)), double(GetGValue(inner)),
                          double(GetRValue(inner))};
    const double out[3] = {double(GetBValue(outer)), double(GetGValue(outer)),
                           double(GetRValue(outer))};
    const int width = image.GetWidth(), height = image.GetHeight();
    for (int y = 0; y < height; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            BYTE* p = row + 4 * x;
            // Masks are mostly empty: a run of all-zero pixels is already what it becomes.
            if (x + 2 <= width) {
                std::uint64_t pair;
                std::memcpy(&pair, p, 8);
                if (pair == 0) {
                    ++x;
                    continue;
                }
            }
            if (p[3] == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            const double t = std::min(1.0, Distance(x - centreX, y - centreY) / reach);
            const double f = InnerWeight(mode, t);
            for (int k = 0; k < 3; ++k)
                p[k] = BYTE(std::min(255.0, (in[k] * f + out[k] * (1.0 - f)) * p[3] / 255.0));
        }
    }
}
