// Discs are computed on one eighth (the columns left of the centre, rows above the
// diagonal) and completed by transposition and mirroring. Pixels are sorted by corner
// tests before any area is evaluated: fully inside -> 255, fully outside -> left at 0.
#include "annotation/DiscMask.h"

#include <algorithm>
#include <cstring>

#include "annotation/ImageColour.h"
#include "annotation/PixelAccess.h"
#include "annotation/ShapeArea.h"

void CreateDisc(CImage& image, int diameter, double inset, COLORREF colour) {
    const int d = diameter;
    if (d < 2) return;
    image.Destroy();
    if (!CreateLayer(image, d, d)) return;
    const double c = d / 2.0, radius = c - inset;
    const int half = d / 2 + d % 2;  // columns of the left half, centre column included
    const BYTE bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    const double r2 = radius * radius;
    if (radius > 0.0) {
        for (int j = 0; j < half; ++j) {
            for (int i = 0; i <= j; ++i) {
                BYTE* p = image.GetPixelAddress(j, i);
                const PixelReach reach = EllipsePixelReach(c, c, 1.0, 1.0, j, i);
                if (reach.nFar <= r2) {
                    // Fully inside, and so is the rest of the column down to the diagonal.
                    for (; i <= j; ++i) {
                        p = image.GetPixelAddress(j, i);
                        p[3] = 255;
                        if (colour != 0) std::memcpy(p, bgr, 3);
                    }
                    break;
                }
                if (reach.nNear > r2) continue;
                const double area =
                    EllipseBoxArea(radius, radius, j - c, j + 1 - c, i - c, i + 1 - c);
                p[3] = BYTE(area * 255.0);
                if (colour != 0)
                    for (int k = 0; k < 3; ++k) p[k] = BYTE(bgr[k] * area);
            }
        }
    }
    // Below the diagonal by transposition, then the right half and the lower half mirrored.
    for (int b = 1; b < half; ++b)
        for (int a = 0; a < b; ++a)
            std::memcpy(image.GetPixelAddress(a, b), image.GetPixelAddress(b, a), 4);
    for (int y = 0; y < half; ++y)
        for (int x = half; x < d; ++x)
            std::memcpy(image.GetPixelAddress(x, y), image.GetPixelAddress(d - 1 - x, y), 4);
    for (int y = half; y < d; ++y)
        std::memcpy(image.GetPixelAddress(0, y), image.GetPixelAddress(0, d - 1 - y),
                    std::size_t(d) * 4);
}

void CreateDiscMask(CImage& image, int width, int height, double centreX, double centreY,
                    double radius) {
    if (radius < 0.01) return;
    image.Destroy();
    if (!CreateLayer(image, width, height)) return;
    const double r2 = radius * radius;
    const int y0 = std::max(0, int(centreY - radius)),
              y1 = std::min(height, int(centreY + radius + 1));
    const int x0 = std::max(0, int(centreX - radius)),
              x1 = std::min(width, int(centreX + radius + 1));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const PixelReach reach = EllipsePixelReach(centreX, centreY, 1.0, 1.0, x, y);
            BYTE* p = image.GetPixelAddress(x, y);
            if (reach.nFar <= r2) {
                p[3] = 255;
                continue;
            }
            if (reach.nNear > r2) continue;
            int count = 0;
            for (int n = 0; n < 16; ++n) {
                const double dy = y + (2 * n + 1) / 32.0 - centreY;
                for (int m = 0; m < 16; ++m) {
                    const double dx = x + (2 * m + 1) / 32.0 - centreX;
                    count += dx * dx + dy * dy < r2;
                }
            }
            p[3] = BYTE(count / 256.0 * 255.0);
        }
    }
}

void CreateRingMask(CImage& image, int diameter, double inset, double thickness) {
    if (diameter < 2 || 2 * (inset + thickness) >= diameter) return;
    CImage inner;
    CreateDisc(inner, diameter, inset + thickness, 0);
    CreateDisc(image, diameter, inset, 0);
    if (!IsPixelImage(image) || !IsPixelImage(inner)) return;
    ForEachPixel(image, [&](BYTE* p, int x, int y) {
        const BYTE a = inner.GetPixelAddress(x, y)[3];
        if (a != 0) p[3] = BYTE(std::max(0, p[3] - a));
    });
    Colorize(image, 0, true);
}
