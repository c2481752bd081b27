/*
 * Rewrites the colour or alpha bytes of an existing image in place, row by row. Colours are
 * unpacked once into blue, green, red order to match the pixel bytes, and alpha sits at offset 3.
 * Premultiplied results are scaled by the alpha already stored, so a mask's alphas must be final
 * before it is coloured. The whole-image and column-limited radial gradients share one precomputed
 * object and one row routine, which keeps their bytes identical.
 */
#include "annotation/ImageColour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "annotation/BlendRow.h"
#include "annotation/PixelAccess.h"

namespace {

// Truncates: 200 at alpha 128 gives 25600 / 255 = 100.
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
    // No alpha exceeds 255, so the scan stops after the first row that contains one.
    for (int y = 0; y < image.GetHeight() && largest < 255; ++y) {
        const BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x)
            largest = std::max<unsigned>(largest, p[4 * x + 3]);
    }
    // An all-transparent image would otherwise divide by zero below.
    if (largest == 0 || largest == peak) return;
    // a * peak / largest in integers: the largest alpha becomes exactly peak, which the same
    // ratio taken as a double does not always give (7 * (61 / 7.0) truncates to 60).
    ForEachPixel(image, [&](BYTE* p, int, int) {
        // No alpha exceeds largest, so the quotient never exceeds peak and fits a byte. Faint
        // pixels can truncate to 0: alpha 1 with peak 100 and largest 200 does.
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
        // With h = 4, top 0 and bottom 255, the rows get 63, 127, 191 and 255. The first row is
        // therefore already one step away from top. h is 64-bit, which widens the products too.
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

// Expects t in [0, 1]. Modes 1 to 5 all fall from 1 at the centre to 0 at the farthest corner; at
// t = 0.5 they give about 0.13, 0.25, 0.5, 0.75 and 0.87.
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

// RadialGradient's colours, worked out once per image.
struct Gradient {
    double centreX, centreY, reach;
    double in[3], out[3];
    int mode;

    Gradient(const CImage& image, COLORREF inner, COLORREF outer, double cx, double cy, int m)
        : centreX(cx), centreY(cy), mode(m) {
        const double w = image.GetWidth(), h = image.GetHeight();
        // The farthest corner bounds the distance of every pixel, even for a centre outside the
        // image, so t spans at most 0 to 1.
        reach = std::max({Distance(cx, cy), Distance(w - cx, cy), Distance(cx, h - cy),
                          Distance(w - cx, h - cy)});
        in[0] = GetBValue(inner);
        in[1] = GetGValue(inner);
        in[2] = GetRValue(inner);
        out[0] = GetBValue(outer);
        out[1] = GetGValue(outer);
        out[2] = GetRValue(outer);
    }

    // Columns from up to to (excluded) of row y.
    void Row(BYTE* row, int y, int from, int to) const {
        for (int x = from; x < to; ++x) {
            BYTE* p = row + 4 * x;
            // Masks are mostly empty: a run of all-zero pixels is already what it becomes.
            if (x + 2 <= to) {
                // Tests two pixels with one 8-byte read, which the check above keeps inside the
                // span; the extra ++x then skips the second pixel.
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
            // Mixes first, then premultiplies, truncating once: 200 and 100 at f = 0.5 and alpha
            // 128 give 150 * 128 / 255 = 75.
            for (int k = 0; k < 3; ++k)
                p[k] = BYTE(std::min(255.0, (in[k] * f + out[k] * (1.0 - f)) * p[3] / 255.0));
        }
    }
};

}  // namespace

void RadialGradient(CImage& image, COLORREF inner, COLORREF outer, double centreX, double centreY,
                    int mode) {
    if (!IsPixelImage(image)) return;
    const Gradient gradient(image, inner, outer, centreX, centreY, mode);
    const int width = image.GetWidth(), height = image.GetHeight();
    for (int y = 0; y < height; ++y) gradient.Row(image.GetPixelAddress(0, y), y, 0, width);
}

void RadialGradientColumns(CImage& image, COLORREF inner, COLORREF outer, double centreX,
                           double centreY, int mode, const ColumnSpan* rows) {
    if (!IsPixelImage(image)) return;
    const Gradient gradient(image, inner, outer, centreX, centreY, mode);
    // The spans are not clipped here, so each must lie within the image's width.
    for (int y = 0; y < image.GetHeight(); ++y)
        if (!rows[y].IsEmpty())
            gradient.Row(image.GetPixelAddress(0, y), y, rows[y].first, rows[y].last);
}

void ColorizeColumns(CImage& image, COLORREF colour, const ColumnSpan* rows) {
    if (!IsPixelImage(image)) return;
    const BYTE bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    // ColourRow receives the address of the span's first pixel and a count, whereas Gradient::Row
    // needs the row start and absolute columns to measure distances.
    for (int y = 0; y < image.GetHeight(); ++y)
        if (!rows[y].IsEmpty())
            ColourRow(image.GetPixelAddress(rows[y].first, y), rows[y].last - rows[y].first, bgr,
                      true);
}
