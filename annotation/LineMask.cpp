#include "annotation/LineMask.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "annotation/DiscMask.h"
#include "annotation/ImageCombine.h"
#include "annotation/PixelAccess.h"

namespace {

constexpr double kCornerTolerance = 1e-5;

// Mean of clamp(f, 0, 1) for f rising linearly from f0 to f0 + k over a unit interval:
// the covered fraction of a unit column whose edge moves by k. Each case is written so that
// nothing is divided by a small k except values no larger than k; invK is 1 / k.
inline double MeanClamped(double f0, double k, double invK) {
    const double f1 = f0 + k;
    if (f1 <= 0.0) return 0.0;
    if (f0 >= 1.0) return 1.0;
    if (f0 >= 0.0 && f1 <= 1.0) return f0 + k / 2.0;
    if (f1 <= 1.0) return f1 * f1 * (0.5 * invK);
    if (f0 >= 0.0) return 1.0 - (1.0 - f0) * (1.0 - f0) * (0.5 * invK);
    return (f1 - 0.5) * invK;
}

// StripCoverage with 1 / k worked out by the caller, so that a whole line divides once.
inline double Coverage(double x, double y, double k, double invK, double high, double low) {
    // v - k u over the square: smallest at (x + 1, y), largest at (x, y + 1).
    const double dMin = y - k * (x + 1.0), dMax = y + 1.0 - k * x;
    if (dMax <= low + kCornerTolerance || dMin >= high - kCornerTolerance) return 0.0;
    if (dMin >= low - kCornerTolerance && dMax <= high + kCornerTolerance) return 1.0;
    // Per unit column of the square, the part above each line; the strip is the difference.
    const double coverage =
        MeanClamped(k * x + high - y, k, invK) - MeanClamped(k * x + low - y, k, invK);
    return std::clamp(coverage, 0.0, 1.0);
}

// A slanted line's strip, in a frame where the line falls to the right (slope k > 0): image
// row j is frame row j, or height - 1 - j when mirrored, and the frame square of image
// pixel (i, row) is (i - shift, row - shift). pA and pB are the projections u + k v of the
// two end points; pixels not entirely between the perpendiculars through them are skipped
// in the endSquare x endSquare squares at the frame's top-left and bottom-right corners, or
// everywhere when endSquare is negative.
struct Strip {
    double k, high, low, pA, pB;
    int shift;
    bool mirrored;
    int endSquare;
    double threshold;  // smallest coverage written
};

// Calls put(i, j, alpha) for the pixels of a w x h image that the strip gives an alpha:
// each pixel once at most, j counted from the image's top row.
template <class Put>
void FillStrip(int w, int h, const Strip& s, Put put) {
    const int d = s.endSquare;
    const double tolerance = kCornerTolerance * std::sqrt(1.0 + s.k * s.k), invK = 1.0 / s.k;
    for (int row = 0; row < h; ++row) {
        const double v0 = row - s.shift;
        const int j = s.mirrored ? h - 1 - row : row;
        auto column = [&](int i) {
            const double u0 = i - s.shift;
            const bool endTest = d < 0 || (i < d && row < d) || (i >= w - d && row >= h - d);
            if (endTest) {
                const double pMin = u0 + s.k * v0, pMax = u0 + 1.0 + s.k * (v0 + 1.0);
                if (pMin < s.pA - tolerance || pMax > s.pB + tolerance) return;
            }
            const double c = Coverage(u0, v0, s.k, invK, s.high, s.low);
            if (c > s.threshold) put(i, j, BYTE(c * 255.0));
        };
        // Columns the strip reaches in this row (low <= v - k u <= high for some v in
        // [v0, v0 + 1]) and, among them, the columns of squares entirely inside it, which need
        // no evaluation unless an end test applies to the row. The bounds are exact; their
        // rounding (far below 1e-12 of a column) stays inside the 1e-5 tolerance of
        // Coverage, so a column left out has coverage 0 and a solid one has coverage 1.
        auto toColumn = [&](double u) { return int(std::clamp(u + s.shift, 0.0, double(w))); };
        const int from = toColumn(std::floor((v0 - s.high) * invK));
        const int to = toColumn(std::ceil((v0 + 1.0 - s.low) * invK));
        int solidFrom = std::max(from, toColumn(std::ceil((v0 + 1.0 - s.high) * invK)));
        int solidTo = std::min(to, toColumn(std::floor((v0 - s.low) * invK - 1.0) + 1.0));
        if (d < 0 || row < d || row >= h - d || solidFrom >= solidTo) solidFrom = solidTo = to;
        for (int i = from; i < solidFrom; ++i) column(i);
        for (int i = solidFrom; i < solidTo; ++i) put(i, j, BYTE(255));
        for (int i = std::max(from, solidTo); i < to; ++i) column(i);
    }
}

// FillStrip writing the alphas into image.
void FillStrip(CImage& image, const Strip& s) {
    FillStrip(image.GetWidth(), image.GetHeight(), s,
              [&image](int i, int j, BYTE alpha) { image.GetPixelAddress(i, j)[3] = alpha; });
}

}  // namespace

double StripCoverage(int x, int y, double slope, double high, double low) {
    return Coverage(x, y, slope, 1.0 / slope, high, low);
}

namespace {

void Report(int* out, int value) {
    if (out) *out = value;
}

// The cap disc stretched along a vertical or horizontal segment: its first half, the centre
// row (or column) repeated, its second half. along counts pixels along the segment's
// length, across pixels over its width. Without a cap (e = 0) the alpha is constant.
BYTE RunAlpha(const CImage& cap, int e, bool vertical, int across, int along, int length,
              double width) {
    if (e == 0) return BYTE(std::min(1.0, width) * 255.0);
    int capAlong = e;
    if (along < e + 1)
        capAlong = along;
    else if (along >= length - e - 1)
        capAlong = length - 1 - along;
    return vertical ? cap.GetPixelAddress(across, capAlong)[3]
                    : cap.GetPixelAddress(capAlong, across)[3];
}

}  // namespace

void CreateLineMask(CImage& image, int* left, int* top, int* right, int* bottom, int x1, int y1,
                    int x2, int y2, double width) {
    image.Destroy();
    if (width < 0.004) width = 1.0;
    const double hw = width / 2.0;
    int e = 0;
    if (hw - 0.5 > 0.004) {
        e = int(hw - 0.5);
        if ((hw - 0.5) - e > 0.004) ++e;
    }
    const int D = 2 * e + 1;
    CImage cap;
    if (e > 0) {
        if (width > 1.415)
            CreateDisc(cap, D, (D - width) / 2.0, 0);
        else
            CreateDiscMask(cap, D, D, D / 2.0, D / 2.0, hw);
        if (!IsPixelImage(cap)) return;
    }

    int l, t, r, b;
    if (x1 == x2 || y1 == y2) {
        const bool vertical = x1 == x2;
        if (vertical) {
            l = x1 - e;
            r = l + D;
            t = std::min(y1, y2) - e;
            b = std::max(y1, y2) + e + 1;
        } else {
            t = y1 - e;
            b = t + D;
            l = std::min(x1, x2) - e;
            r = std::max(x1, x2) + e + 1;
        }
        if (CreateLayer(image, r - l, b - t)) {
            const int length = vertical ? b - t : r - l;
            ForEachPixel(image, [&](BYTE* p, int x, int y) {
                p[3] = vertical ? RunAlpha(cap, e, true, x, y, length, width)
                                : RunAlpha(cap, e, false, y, x, length, width);
            });
        }
    } else {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const bool falling = y2 > y1;
        const int W0 = x2 - x1 + 1, H0 = std::abs(y2 - y1) + 1;
        l = x1 - e;
        r = x2 + 1 + e;
        t = std::min(y1, y2) - e;
        b = std::max(y1, y2) + 1 + e;
        if (CreateLayer(image, r - l, b - t)) {
            Strip s;
            s.k = double(H0 - 1) / (W0 - 1);
            const double centre = 0.5 - 0.5 * s.k, vh = hw * std::sqrt(1.0 + s.k * s.k);
            s.low = centre - vh;
            s.high = centre + vh;
            s.pA = 0.5 + s.k * 0.5;
            s.pB = (W0 - 0.5) + s.k * (H0 - 0.5);
            s.shift = e;
            s.mirrored = !falling;
            s.endSquare = e > 0 ? D : 0;
            s.threshold = 0.001;
            const int w = r - l, h = b - t;
            FillStrip(image, s);
            if (e > 0) {
                CompositeOver(image, cap, 0, falling ? 0 : h - D, false);
                CompositeOver(image, cap, w - D, falling ? h - D : 0, false);
            }
        }
    }
    Report(left, l);
    Report(top, t);
    Report(right, r);
    Report(bottom, b);
}

namespace {

// Length of [from, from + 1] inside [lo, hi].
double Overlap(double from, double lo, double hi) {
    return std::max(0.0, std::min(from + 1.0, hi) - std::max(from, lo));
}

// Calls put(x, y, alpha) for the pixels of the w x h box of a sub-pixel line, (x1, y1) and
// (x2, y2) in box coordinates, that its body (without the caps) gives an alpha: the strip
// of a slanted line, every pixel of the box for a nearly horizontal or vertical one.
template <class Put>
void FillSubpixelBody(int w, int h, double x1, double y1, double x2, double y2, double hw,
                      Put put) {
    if (std::abs(x1 - x2) >= 0.01 && std::abs(y1 - y2) >= 0.01) {
        double ua = x1, va = y1, ub = x2, vb = y2;
        if (ua > ub) {
            std::swap(ua, ub);
            std::swap(va, vb);
        }
        Strip s;
        s.mirrored = vb < va;
        if (s.mirrored) {  // flip the box top to bottom so that the line falls
            va = h - va;
            vb = h - vb;
        }
        s.k = (vb - va) / (ub - ua);
        const double vh = hw * std::sqrt(1.0 + s.k * s.k), centre = va - s.k * ua;
        s.low = centre - vh;
        s.high = centre + vh;
        s.pA = ua + s.k * va;
        s.pB = ub + s.k * vb;
        s.shift = 0;
        s.endSquare = -1;
        s.threshold = 0.0039;
        FillStrip(w, h, s, put);
    } else {
        const bool vertical = std::abs(x1 - x2) < 0.01 && std::abs(y1 - y2) >= 0.01;
        const double start = vertical ? std::min(y1, y2) : std::min(x1, x2);
        const double end = vertical ? std::max(y1, y2) : std::max(x1, x2);
        const double centre = vertical ? (x1 + x2) / 2.0 : (y1 + y2) / 2.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double along = Overlap(vertical ? y : x, start, end);
                const double across = Overlap(vertical ? x : y, centre - hw, centre + hw);
                put(x, y, BYTE(along * across * 255.0));
            }
    }
}

// The caps of a sub-pixel line: for each end point the piece of CreateDiscMaskPiece(w, h,
// end point, hw) that can be non-zero, and where it lies in the box.
struct SubpixelCaps {
    CImage piece[2];
    POINT at[2]{};

    SubpixelCaps(int w, int h, double x1, double y1, double x2, double y2, double hw) {
        CreateDiscMaskPiece(piece[0], &at[0].x, &at[0].y, w, h, x1, y1, hw);
        CreateDiscMaskPiece(piece[1], &at[1].x, &at[1].y, w, h, x2, y2, hw);
    }
    RECT Box(int i) const {
        if (piece[i].IsNull()) return RECT{};
        return RECT{at[i].x, at[i].y, at[i].x + piece[i].GetWidth(),
                    at[i].y + piece[i].GetHeight()};
    }
    // Each cap united with image, whose pixel (0, 0) is box pixel (left, top), as
    // CompositeOver(mask, cap, ..., straight) unites it with the whole mask.
    void UniteWith(CImage& image, int left, int top) const {
        for (int i = 0; i < 2; ++i)
            if (!piece[i].IsNull())
                CompositeOver(image, piece[i], at[i].x - left, at[i].y - top, false);
    }
};

}  // namespace

RECT SubpixelLineBox(double x1, double y1, double x2, double y2, double width) {
    const double hw = width / 2.0;
    // floor, not truncation: a box reaching left of or above 0 must still hold the line.
    return RECT{int(std::floor(std::min(x1, x2) - hw)), int(std::floor(std::min(y1, y2) - hw)),
                int(std::floor(std::max(x1, x2) + hw)) + 1,
                int(std::floor(std::max(y1, y2) + hw)) + 1};
}

void CreateSubpixelLineMask(CImage& image, int* left, int* top, int* right, int* bottom, double x1,
                            double y1, double x2, double y2, double width) {
    if (width < 0.004) return;
    image.Destroy();
    const double hw = width / 2.0;
    const RECT box = SubpixelLineBox(x1, y1, x2, y2, width);
    Report(left, box.left);
    Report(top, box.top);
    Report(right, box.right);
    Report(bottom, box.bottom);
    const int w = RectWidth(box), h = RectHeight(box);
    if (!CreateLayer(image, w, h)) return;
    x1 -= box.left;
    x2 -= box.left;
    y1 -= box.top;
    y2 -= box.top;
    FillSubpixelBody(w, h, x1, y1, x2, y2, hw, [&image](int x, int y, BYTE alpha) {
        image.GetPixelAddress(x, y)[3] = alpha;
    });
    // Each cap is a disc mask of the image's size united with the line; only the piece
    // under the disc can be non-zero, so only that piece is made and composited.
    SubpixelCaps(w, h, x1, y1, x2, y2, hw).UniteWith(image, 0, 0);
}

void MergeSubpixelLineMask(CImage& target, int originX, int originY, double x1, double y1,
                           double x2, double y2, double width, ColumnSpan* rows) {
    if (width < 0.004 || !IsPixelImage(target)) return;
    const double hw = width / 2.0;
    const RECT box = SubpixelLineBox(x1, y1, x2, y2, width);
    const int w = RectWidth(box), h = RectHeight(box);
    x1 -= box.left;
    x2 -= box.left;
    y1 -= box.top;
    y2 -= box.top;
    // Box pixel (x, y) is target pixel (x + dx, y + dy).
    const int dx = box.left - originX, dy = box.top - originY;
    const int targetW = target.GetWidth(), targetH = target.GetHeight();
    auto merge = [&](int x, int y, BYTE alpha) {
        x += dx;
        y += dy;
        if (x < 0 || y < 0 || x >= targetW || y >= targetH) return;
        BYTE* p = target.GetPixelAddress(x, y);
        if (alpha <= p[3]) return;
        p[3] = alpha;
        if (rows) rows[y].Add(x);
    };

    // The mask's alpha is the body's, except under the caps, where the caps are united with
    // it first. Those pixels go to patches (one per cap, or one for both where the caps
    // meet), which take the caps as the whole mask would and are then merged.
    const SubpixelCaps caps(w, h, x1, y1, x2, y2, hw);
    RECT patchBox[2] = {caps.Box(0), caps.Box(1)};
    RECT common;
    if (IntersectRect(&common, patchBox[0], patchBox[1])) {
        patchBox[0] = UnionRect(patchBox[0], patchBox[1]);
        patchBox[1] = RECT{};
    }
    CImage patch[2];
    for (int i = 0; i < 2; ++i)
        if (!IsRectEmpty(patchBox[i]))
            CreateLayer(patch[i], RectWidth(patchBox[i]), RectHeight(patchBox[i]));
    FillSubpixelBody(w, h, x1, y1, x2, y2, hw, [&](int x, int y, BYTE alpha) {
        for (int i = 0; i < 2; ++i) {
            const RECT& r = patchBox[i];
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                if (!patch[i].IsNull()) patch[i].GetPixelAddress(x - r.left, y - r.top)[3] = alpha;
                return;
            }
        }
        merge(x, y, alpha);
    });
    for (int i = 0; i < 2; ++i) {
        if (patch[i].IsNull()) continue;
        const RECT& r = patchBox[i];
        caps.UniteWith(patch[i], r.left, r.top);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                merge(x, y, patch[i].GetPixelAddress(x - r.left, y - r.top)[3]);
    }
}
