// Implements WlVirtualScreen.h.
#include "platform/wayland/WlVirtualScreen.h"

#include <algorithm>
#include <cmath>

namespace platform::wayland {

// Places the outputs in one pixel grid by multiplying every logical edge by one common scale, and
// converts points by the same factor, so that a pointer stays over its output.
VirtualScreen BuildVirtualScreen(const std::vector<OutputGeometry>& outputs, int scale) {
    VirtualScreen screen;
    if (scale > 0) screen.scale = scale;
    else
        for (const auto& output : outputs) screen.scale = std::max(screen.scale, output.scale);
    // The union starts from the first output, not from rect's zeros, which would pull in the
    // origin even where no output covers it.
    bool first = true;
    for (const auto& output : outputs) {
        RECT r{output.logical.left * screen.scale, output.logical.top * screen.scale,
               output.logical.right * screen.scale, output.logical.bottom * screen.scale};
        screen.outputs.push_back(r);
        if (first) {
            screen.rect = r;
            first = false;
        } else {
            screen.rect.left = std::min(screen.rect.left, r.left);
            screen.rect.top = std::min(screen.rect.top, r.top);
            screen.rect.right = std::max(screen.rect.right, r.right);
            screen.rect.bottom = std::max(screen.rect.bottom, r.bottom);
        }
    }
    return screen;
}

// With scale 2, -0.25 becomes -0.5 and floors to -1; a plain cast would give 0, the next pixel.
POINT LogicalToVirtual(const VirtualScreen& screen, double logicalX, double logicalY) {
    return POINT{int(std::floor(logicalX * screen.scale)),
                 int(std::floor(logicalY * screen.scale))};
}

}  // namespace platform::wayland
