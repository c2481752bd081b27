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
// chord's length between two lines. h0 and h1 are HalfChordIntegral at u0 and u1.
double ClampedChordIntegral(double a, double b, double u0, double u1, double h0, double h1,
                            double v) {
    const double sign = v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
    if (std::abs(v) >= b) return sign * (h1 - h0);
    // |u| < w: the line lies inside the chord, clamp(v) = v; elsewhere clamp(v) = sign * h.
    const double w = a * std::sqrt(std::max(0.0, 1.0 - (v / b) * (v / b)));
    double sum = 0.0;
    if (u0 < -w) sum += sign * ((u1 < -w ? h1 : HalfChordIntegral(a, b, -w)) - h0);
    const double innerFrom = std::max(u0, -w), innerTo = std::min(u1, w);
    if (innerFrom < innerTo) sum += v * (innerTo - innerFrom);
    if (u1 > w) sum += sign * (h1 - (u0 > w ? h0 : HalfChordIntegral(a, b, w)));
    return sum;
}

}  // namespace

double EllipseBoxArea(double a, double b, double u0, double u1, double v0, double v1) {
    u0 = std::max(u0, -a);
    u1 = std::min(u1, a);
    if (u0 >= u1) return 0.0;
    const double h0 = HalfChordIntegral(a, b, u0), h1 = HalfChordIntegral(a, b, u1);
    const double area = ClampedChordIntegral(a, b, u0, u1, h0, h1, v1) -
                        ClampedChordIntegral(a, b, u0, u1, h0, h1, v0);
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
