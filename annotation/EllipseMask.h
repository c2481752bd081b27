// Anti-aliased ellipse masks (colour bytes 0), alphas trunc(exact pixel area * 255). The
// ellipse of a width x height image is centred at (width / 2, height / 2) with semi-axes
// width / 2 - insetX and height / 2 - insetY, in pixels. Any image held before is replaced.
#pragma once

#include "annotation/CImage.h"

// The filled ellipse. Sides below 2: nothing happens. When the insets leave no room the
// image is created fully transparent.
void CreateEllipseMask(CImage& image, int width, int height, double insetX, double insetY);

// The outline between that ellipse and the one inset by thickness more on each side: the
// outer alpha less the inner one. When the thickness leaves no inner ellipse the result is
// the filled outer ellipse. Sides below 2: nothing happens.
void CreateEllipseRingMask(CImage& image, int width, int height, double thickness, double insetX,
                           double insetY);
