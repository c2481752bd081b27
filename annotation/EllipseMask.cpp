// The upper-left quadrant is computed and mirrored into the other three. Each column starts
// just above the ellipse's top over that column (rows higher up are certainly outside) and
// ends where the pixels are certainly inside: once a pixel's far corner is inside, so is
// everything below it up to the centre row. Pixels whose nearest point is outside are
// skipped before any area is evaluated. Only the rows' covered spans are mirrored.
#include "annotation/EllipseMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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
          firstColumn(std::max(0, int(insetX))),
          firstRow(std::max(0, int(insetY))),
          empty(w - 2 * insetX < 0.0001 || h - 2 * insetY < 0.0001) {}

    // Alpha of a pixel of the upper-left quadrant. The corner tolerances keep pixels that
    // the boundary only grazes out of the area evaluation.
    BYTE Alpha(int x, int y) const {
        const PixelReach reach = EllipsePixelReach(cx, cy, a, b, x, y);
        if (reach.nFar < 1.0001) return 255;
        if (reach.nNear > 0.9999999) return 0;
        return BYTE(EllipseBoxArea(a, b, x - cx, x + 1 - cx, y - cy, y + 1 - cy) * 255.0);
    }

    // A row of column x at or above the ellipse's top over that column; rows above it lie
    // at least a pixel outside and have alpha 0. limit when the column misses the ellipse.
    int TopRow(int x, int limit) const {
        const double u = std::max({0.0, x - cx, cx - (x + 1.0)});
        if (u >= a) return limit;
        const double top = cy - b * std::sqrt(1.0 - (u / a) * (u / a));
        return std::clamp(int(std::floor(top)) - 1, firstRow, limit);
    }
};

// Columns [lo, hi) of each quadrant row hold all its non-zero alphas.
struct Spans {
    std::vector<int> lo, hi;
    explicit Spans(int rows) : lo(rows, 1 << 30), hi(rows, 0) {}
    void Add(int x, int y) {
        lo[y] = std::min(lo[y], x);
        hi[y] = std::max(hi[y], x + 1);
    }
};

// Right half of the top rows from the left half, then the bottom rows from the top ones;
// the image is new, so copying whole pixels of a span copies its alphas.
void MirrorQuadrant(CImage& image, const Spans& spans) {
    const int w = image.GetWidth(), h = image.GetHeight();
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    for (int y = 0; y < ch; ++y) {
        const int lo = spans.lo[y], hi = std::min(spans.hi[y], w - cw);
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = lo; x < hi; ++x) row[4 * (w - 1 - x) + 3] = row[4 * x + 3];
    }
    for (int y = ch; y < h; ++y) {
        const int from = h - 1 - y, lo = spans.lo[from], hi = spans.hi[from];
        if (lo >= hi) continue;
        const BYTE* source = image.GetPixelAddress(0, from);
        BYTE* row = image.GetPixelAddress(0, y);
        std::memcpy(row + 4 * lo, source + 4 * lo, std::size_t(hi - lo) * 4);
        std::memcpy(row + 4 * (w - hi), source + 4 * (w - hi), std::size_t(hi - lo) * 4);
    }
}

}  // namespace

void CreateEllipseMask(CImage& image, int width, int height, double insetX, double insetY) {
    if (width < 2 || height < 2) return;
    image.Destroy();
    if (!CreateLayer(image, width, height)) return;
    const Ellipse shape(width, height, insetX, insetY);
    if (shape.empty) return;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    Spans spans(ch);
    for (int x = shape.firstColumn; x < cw; ++x) {
        for (int y = shape.TopRow(x, ch); y < ch; ++y) {
            const BYTE alpha = shape.Alpha(x, y);
            if (alpha == 0) continue;
            image.GetPixelAddress(x, y)[3] = alpha;
            spans.Add(x, y);
            if (alpha == 255) {
                for (++y; y < ch; ++y) {
                    image.GetPixelAddress(x, y)[3] = 255;
                    spans.Add(x, y);
                }
            }
        }
    }
    MirrorQuadrant(image, spans);
}

void CreateEllipseRingMask(CImage& image, int width, int height, double thickness, double insetX,
                           double insetY) {
    if (width < 2 || height < 2) return;
    image.Destroy();
    if (!CreateLayer(image, width, height)) return;
    const Ellipse outer(width, height, insetX, insetY);
    if (outer.empty) return;
    const Ellipse inner(width, height, insetX + thickness, insetY + thickness);
    const bool hollow =
        width > 2 * (thickness + insetX) && height > 2 * (thickness + insetY) && !inner.empty;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    Spans spans(ch);
    // Per pixel: outer alpha less inner alpha, evaluated together so that only the band
    // between the ellipses is touched; a column ends where the inner ellipse is solid.
    for (int x = outer.firstColumn; x < cw; ++x) {
        const int innerTop = hollow && x >= inner.firstColumn ? inner.TopRow(x, ch) : ch;
        bool outerSolid = false;
        for (int y = outer.TopRow(x, ch); y < ch; ++y) {
            const int o = outerSolid ? 255 : outer.Alpha(x, y);
            outerSolid = o == 255;
            const int i = y >= innerTop ? inner.Alpha(x, y) : 0;
            if (i == 255) break;
            if (o > i) {
                image.GetPixelAddress(x, y)[3] = BYTE(o - i);
                spans.Add(x, y);
            }
        }
    }
    MirrorQuadrant(image, spans);
}
