// The virtual screen of a Wayland session: every output's logical rectangle (xdg-output)
// in one pixel space. Logical sizes hide the outputs' scales, so the program's pixels are
// the logical layout multiplied by the largest integer scale among the outputs: an output
// of that scale shows the program's pixels one to one (its frozen picture is exact), and
// one of a smaller scale gets a buffer as large and lets the compositor scale it down.
// (The backend keeps the scale it started with while outputs come and go.)
// Pointer positions arrive in logical units and are multiplied the same way.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform::wayland {

struct OutputGeometry {
    std::string name;
    RECT logical;                   // right/bottom exclusive
    int pixelWidth, pixelHeight;    // the output's own pixels (its mode)
    int scale = 1;                  // the integer scale the compositor reports
};

struct VirtualScreen {
    int scale = 1;                  // program pixels per logical unit
    RECT rect{0, 0, 0, 0};          // the union of the outputs, in program pixels
    std::vector<RECT> outputs;      // each output in program pixels, in the given order
};

// scale: program pixels per logical unit; 0 takes the largest of the outputs' scales.
VirtualScreen BuildVirtualScreen(const std::vector<OutputGeometry>& outputs, int scale = 0);

// A logical point (surface-local position plus its output's logical origin) in program
// pixels, rounded toward minus infinity.
POINT LogicalToVirtual(const VirtualScreen& screen, double logicalX, double logicalY);

}  // namespace platform::wayland
