// Independent reference for the anti-aliased masks: the ideal shape's coverage of a pixel
// estimated by 256 x 256 point samples, and a check of a whole mask against it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "annotation/CImage.h"

namespace ideal {

// How a pixel lies relative to the ideal shape's edge.
enum class Reach { Inside, Outside, Edge };

// contains(u, v) in image coordinates; classify(x, y) of a pixel, Edge when unsure.
template <class Contains, class Classify>
struct Shape {
    Contains contains;
    Classify classify;
};
template <class Contains, class Classify>
Shape(Contains, Classify) -> Shape<Contains, Classify>;

// Alpha of the ideal shape on pixel (x, y): samples at the centres of a 256 x 256 grid.
template <class S>
int SampledAlpha(const S& shape, int x, int y) {
    int count = 0;
    for (int n = 0; n < 256; ++n)
        for (int m = 0; m < 256; ++m)
            count += shape.contains(x + (m + 0.5) / 256.0, y + (n + 0.5) / 256.0);
    return int(count / 65536.0 * 255.0);
}

template <class S>
int IdealAlpha(const S& shape, int x, int y) {
    switch (shape.classify(x, y)) {
        case Reach::Inside:
            return 255;
        case Reach::Outside:
            return 0;
        default:
            return SampledAlpha(shape, x, y);
    }
}

// Every pixel of the mask (offset: image pixel (0, 0) is shape pixel (dx, dy)) within
// tolerance of the ideal alpha, for the pixels accepted by `where`. Returns the number of
// mismatches and reports the first few.
template <class S>
int CountMismatches(const CImage& mask, const S& shape, const std::string& label, int tolerance = 2,
                    int dx = 0, int dy = 0, const std::function<bool(int, int)>& where = nullptr) {
    int bad = 0;
    for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x) {
            if (where && !where(x, y)) continue;
            const int got = mask.GetPixelAddress(x, y)[3];
            const int want = IdealAlpha(shape, x + dx, y + dy);
            if (std::abs(got - want) > tolerance && ++bad <= 5)
                ADD_FAILURE() << label << ": pixel (" << x << ", " << y << ") alpha " << got
                              << ", ideal " << want;
        }
    return bad;
}

// Squared distance from (u, v) to the segment (ax, ay)-(bx, by).
inline double SegmentDistance2(double u, double v, double ax, double ay, double bx, double by) {
    const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? ((u - ax) * ex + (v - ay) * ey) / len2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    const double dx = u - (ax + t * ex), dy = v - (ay + t * ey);
    return dx * dx + dy * dy;
}

// A set given by a 1-Lipschitz distance-like function f (inside where f <= 0): a pixel whose
// centre is farther than half its diagonal from the boundary is entirely on one side.
inline Reach ClassifyByDistance(double f) {
    if (f < -0.7072) return Reach::Inside;
    if (f > 0.7072) return Reach::Outside;
    return Reach::Edge;
}

// Round-capped stroke of half width hw around a segment.
inline auto Capsule(double ax, double ay, double bx, double by, double hw) {
    return Shape{
        [=](double u, double v) { return SegmentDistance2(u, v, ax, ay, bx, by) <= hw * hw; },
        [=](int x, int y) {
            return ClassifyByDistance(
                std::sqrt(SegmentDistance2(x + 0.5, y + 0.5, ax, ay, bx, by)) - hw);
        }};
}

inline auto Circle(double cx, double cy, double r) {
    return Capsule(cx, cy, cx, cy, r);
}

// Axis-aligned ellipse. Over a pixel, n = (du / a)^2 + (dv / b)^2 is largest at a corner
// and smallest at the point nearest the centre on each axis.
inline auto Ellipse(double cx, double cy, double a, double b) {
    auto n = [=](double u, double v) {
        return ((u - cx) / a) * ((u - cx) / a) + ((v - cy) / b) * ((v - cy) / b);
    };
    return Shape{[=](double u, double v) { return n(u, v) <= 1.0; },
                 [=](int x, int y) {
                     const double fx = std::fmax(std::fabs(x - cx), std::fabs(x + 1 - cx));
                     const double fy = std::fmax(std::fabs(y - cy), std::fabs(y + 1 - cy));
                     const double nx = std::fmax(0.0, std::fmax(x - cx, cx - (x + 1)));
                     const double ny = std::fmax(0.0, std::fmax(y - cy, cy - (y + 1)));
                     if (n(cx + fx, cy + fy) <= 1.0) return Reach::Inside;
                     if (n(cx + nx, cy + ny) > 1.0) return Reach::Outside;
                     return Reach::Edge;
                 }};
}

// outer without inner.
template <class O, class I>
auto Difference(const O& outer, const I& inner) {
    return Shape{[=](double u, double v) { return outer.contains(u, v) && !inner.contains(u, v); },
                 [=](int x, int y) {
                     const Reach o = outer.classify(x, y), i = inner.classify(x, y);
                     if (o == Reach::Outside || i == Reach::Inside) return Reach::Outside;
                     if (o == Reach::Inside && i == Reach::Outside) return Reach::Inside;
                     return Reach::Edge;
                 }};
}

}  // namespace ideal
