/*
 * Decides each axis on its own, so a popup can flip left without flipping up.
 */
#include "ui/PopupPlacement.h"

namespace {
constexpr int kMenuGap = 10;
}

POINT PlaceToastNearCursor(POINT p, SIZE size, const RECT& work, int d) {
    POINT at;
    // With right edge 1920, width 100 and d 15, p.x 1804 stays right and 1805 flips.
    at.x = p.x + 1 + size.cx + d > work.right ? p.x - size.cx - d : p.x + d;
    at.y = p.y + size.cy > work.bottom ? p.y - size.cy : p.y;
    return at;
}

POINT PlaceMenuAtCursor(POINT p, SIZE size, const RECT& work) {
    POINT at{p.x + kMenuGap, p.y};
    if (at.x + size.cx > work.right) at.x = p.x - size.cx - kMenuGap;
    if (at.y + size.cy > work.bottom) at.y = p.y - size.cy;
    return at;
}
