#include "annotation/ShapeArea.h"

#include <algorithm>
#include <cmath>

namespace {

// Antiderivative of the half chord h(u) = (b / a) sqrt(a^2 - u^2), for |u| <= a:
// (b / a) (u sqrt(a^2 - u^2) + a^2 asin(u / a)) / 2, with the arcsine taken as atan2 so it
// stays well conditioned near |u| = a.
double HalfChordIntegral(double a, double b, double u) {
    const double s = std::sqrt(std::max(0.0, (a - u) * (a + u)));
    return b / a * (u * s + a * a * std::atan2(u, s)) / 2.0;
}

// Integral over [u0, u1] of clamp(v, -h(u), h(u)): the length of the chord below the
// horizontal line at v, less half the chord. Differences of two such integrals give the
// chord's length between two lines.
double ClampedChordIntegral(double a, double b, double u0, double u1, double v) {
    const double sign = v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
    auto outer = [&](double from, double to) {
        return from < to ? sign * (HalfChordIntegral(a, b, to) - HalfChordIntegral(a, b, from))
                         : 0.0;
    };
    if (std::abs(v) >= b) return outer(u0, u1);
    // |u| < w: the line lies inside the chord, clamp(v) = v.
    const double w = a * std::sqrt(std::max(0.0, 1.0 - (v / b) * (v / b)));
    const double innerFrom = std::max(u0, -w), innerTo = std::min(u1, w);
    const double inner = innerFrom < innerTo ? v * (innerTo - innerFrom) : 0.0;
    return outer(u0, std::min(u1, -w)) + inner + outer(std::max(u0, w), u1);
}

}  // namespace

double EllipseBoxArea(double a, double b, double u0, double u1, double v0, double v1) {
    u0 = std::max(u0, -a);
    u1 = std::min(u1, a);
    if (u0 >= u1) return 0.0;
    const double area =
        ClampedChordIntegral(a, b, u0, u1, v1) - ClampedChordIntegral(a, b, u0, u1, v0);
    return std::clamp(area, 0.0, (u1 - u0) * (v1 - v0));
}

PixelReach EllipsePixelReach(double cx, double cy, double a, double b, int x, int y) {
    auto axis = [](double centre, double lo, double scale, double& far, double& near) {
        const double d0 = (lo - centre) / scale, d1 = (lo + 1.0 - centre) / scale;
        far = std::max(d0 * d0, d1 * d1);
        near = (d0 <= 0.0 && d1 >= 0.0) ? 0.0 : std::min(d0 * d0, d1 * d1);
    };
    double farX, nearX, farY, nearY;
    axis(cx, x, a, farX, nearX);
    axis(cy, y, b, farY, nearY);
    return {farX + farY, nearX + nearY};
}
