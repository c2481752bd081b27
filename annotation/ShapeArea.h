// Exact areas behind the anti-aliased masks; internal to the annotation library.
#pragma once

// Area of the box [u0, u1] x [v0, v1] (u0 <= u1, v0 <= v1) that lies inside the ellipse
// (u / a)^2 + (v / b)^2 <= 1 centred at the origin, a, b > 0; a circle when a = b. Closed
// form: the integral over u of the ellipse's vertical chord clipped to [v0, v1].
double EllipseBoxArea(double a, double b, double u0, double u1, double v0, double v1);

// Pixel (x, y) is the unit square [x, x + 1] x [y, y + 1]. The largest and smallest of
// n = (du / a)^2 + (dv / b)^2 over the pixel, (du, dv) measured from (cx, cy): for an ellipse
// with semi-axes a, b around (cx, cy) the pixel is fully inside when nFar <= 1 and fully
// outside when nNear > 1. With a = b = 1 they are squared distances, to compare with r^2.
struct PixelReach {
    double nFar;
    double nNear;
};
PixelReach EllipsePixelReach(double cx, double cy, double a, double b, int x, int y);
