// The upper-left quadrant is computed and mirrored into the other three. In each column,
// rows are visited from the top until the pixels are certainly inside (far corner inside,
// and so is everything below it up to the centre row); pixels whose nearest point is
// outside are skipped before any area is evaluated.
#include "annotation/EllipseMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "annotation/PixelAccess.h"
#include "annotation/ShapeArea.h"

namespace {

struct Ellipse {
    double cx, cy, a, b;
    int firstColumn, firstRow;  // columns and rows before these are outside
    bool empty;                 // the insets leave no ellipse

    Ellipse(int w, int h, double insetX, double insetY)
        : cx(w / 2.0),
          cy(h / 2.0),
          a(w / 2.0 - insetX),
          b(h / 2.0 - insetY),
          firstColumn(int(insetX)),
          firstRow(int(insetY)),
          empty(w - 2 * insetX < 0.0001 || h - 2 * insetY < 0.0001) {}

    // Alpha of a pixel of the upper-left quadrant. The corner tolerances keep pixels that
    // the boundary only grazes out of the area evaluation.
    BYTE Alpha(int x, int y) const {
        const PixelReach reach = EllipsePixelReach(cx, cy, a, b, x, y);
        if (reach.nFar < 1.0001) return 255;
        if (reach.nNear > 0.9999999) return 0;
        return BYTE(EllipseBoxArea(a, b, x - cx, x + 1 - cx, y - cy, y + 1 - cy) * 255.0);
    }
};

// Right half of the top rows from the left half, then the bottom rows from the top ones.
void MirrorQuadrant(CImage& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    for (int y = 0; y < ch; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = cw; x < w; ++x) row[4 * x + 3] = row[4 * (w - 1 - x) + 3];
    }
    for (int y = ch; y < h; ++y)
        std::memcpy(image.GetPixelAddress(0, y), image.GetPixelAddress(0, h - 1 - y),
                    std::size_t(w) * 4);
}

}  // namespace

void CreateEllipseMask(CImage& image, int width, int height, double insetX, double insetY) {
    if (width < 2 || height < 2) return;
    image.Destroy();
    if (!CreateLayer(image, width, height)) return;
    const Ellipse shape(width, height, insetX, insetY);
    if (shape.empty) return;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    for (int x = std::max(0, shape.firstColumn); x < cw; ++x) {
        for (int y = std::max(0, shape.firstRow); y < ch; ++y) {
            const BYTE alpha = shape.Alpha(x, y);
            image.GetPixelAddress(x, y)[3] = alpha;
            if (alpha == 255) {
                for (; y < ch; ++y) image.GetPixelAddress(x, y)[3] = 255;
            }
        }
    }
    MirrorQuadrant(image);
}

void CreateEllipseRingMask(CImage& image, int width, int height, double thickness,
                           double insetX, double insetY) {
    if (width < 2 || height < 2) return;
    image.Destroy();
    if (!CreateLayer(image, width, height)) return;
    const Ellipse outer(width, height, insetX, insetY);
    if (outer.empty) return;
    const Ellipse inner(width, height, insetX + thickness, insetY + thickness);
    const bool hollow = width > 2 * (thickness + insetX) && height > 2 * (thickness + insetY) &&
                        !inner.empty;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    // Per pixel: outer alpha less inner alpha, evaluated together so that only the band
    // between the ellipses is touched; a column ends where the inner ellipse is solid.
    for (int x = std::max(0, outer.firstColumn); x < cw; ++x) {
        bool outerSolid = false;
        for (int y = std::max(0, outer.firstRow); y < ch; ++y) {
            const int o = outerSolid ? 255 : outer.Alpha(x, y);
            outerSolid = o == 255;
            const bool innerReached = hollow && x >= inner.firstColumn && y >= inner.firstRow;
            const int i = innerReached ? inner.Alpha(x, y) : 0;
            if (i == 255) break;
            image.GetPixelAddress(x, y)[3] = BYTE(o > i ? o - i : 0);
        }
    }
    MirrorQuadrant(image);
}
