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
    const int pitch = image.GetPitch();
    for (int b = 1; b < half; ++b) {
        BYTE* row = image.GetPixelAddress(0, b);
        const BYTE* column = image.GetPixelAddress(b, 0);
        for (int a = 0; a < b; ++a) std::memcpy(row + 4 * a, column + a * pitch, 4);
    }
    for (int y = 0; y < half; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = half; x < d; ++x) std::memcpy(row + 4 * x, row + 4 * (d - 1 - x), 4);
    }
    for (int y = half; y < d; ++y)
        std::memcpy(image.GetPixelAddress(0, y), image.GetPixelAddress(0, d - 1 - y),
                    std::size_t(d) * 4);
}

namespace {

// The pixels CreateDiscMask visits: those the disc's bounding box touches, within the image.
RECT DiscMaskBox(int width, int height, double centreX, double centreY, double radius) {
    return RECT{std::max(0, int(centreX - radius)), std::max(0, int(centreY - radius)),
                std::min(width, int(centreX + radius + 1)),
                std::min(height, int(centreY + radius + 1))};
}

// Writes the alphas of the box's pixels into image, whose pixel (0, 0) is mask pixel
// (origin.x, origin.y); the arithmetic uses the mask's coordinates either way.
void FillDiscMask(CImage& image, POINT origin, const RECT& box, double centreX, double centreY,
                  double radius) {
    const double r2 = radius * radius;
    for (int y = box.top; y < box.bottom; ++y) {
        BYTE* row = image.GetPixelAddress(box.left - origin.x, y - origin.y);
        for (int x = box.left; x < box.right; ++x) {
            const PixelReach reach = EllipsePixelReach(centreX, centreY, 1.0, 1.0, x, y);
            BYTE* p = row + 4 * (x - box.left);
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

}  // namespace

void CreateDiscMask(CImage& image, int width, int height, double centreX, double centreY,
                    double radius) {
    if (radius < 0.01) return;
    image.Destroy();
    if (!CreateLayer(image, width, height)) return;
    FillDiscMask(image, POINT{0, 0}, DiscMaskBox(width, height, centreX, centreY, radius), centreX,
                 centreY, radius);
}

void CreateDiscMaskPiece(CImage& image, int* left, int* top, int width, int height, double centreX,
                         double centreY, double radius) {
    if (radius < 0.01) return;
    image.Destroy();
    const RECT box = DiscMaskBox(width, height, centreX, centreY, radius);
    if (left) *left = box.left;
    if (top) *top = box.top;
    if (!IsRectEmpty(box) && CreateLayer(image, RectWidth(box), RectHeight(box)))
        FillDiscMask(image, POINT{box.left, box.top}, box, centreX, centreY, radius);
}

void CreateRingMask(CImage& image, int diameter, double inset, double thickness) {
    if (diameter < 2 || 2 * (inset + thickness) >= diameter) return;
    CImage inner;
    CreateDisc(inner, diameter, inset + thickness, 0);
    CreateDisc(image, diameter, inset, 0);
    if (!IsPixelImage(image) || !IsPixelImage(inner)) return;
    for (int y = 0; y < diameter; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        const BYTE* q = inner.GetPixelAddress(0, y);
        for (int x = 0; x < 4 * diameter; x += 4)
            if (q[x + 3] != 0) p[x + 3] = BYTE(std::max(0, p[x + 3] - q[x + 3]));
    }
    Colorize(image, 0, true);
}
