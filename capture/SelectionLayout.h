// The overlay's geometry derived from the selection: grips, the frame shown around a
// detected window, grip hit areas, border lines, the size label and the logo's place.
// Sizes grow with the display scale: a = ScaleByDpi(2), b = ScaleByDpi(1), c = ScaleByDpi(4).
#pragma once

#include <array>
#include <string>

#include "platform/WinTypes.h"

struct SelectionMetrics {
    int a = 2;  // half a grip, less its centre pixel
    int b = 1;  // the border line's thickness
    int c = 4;  // how far outside a grip it can still be caught
    int labelWidth = 90;
    int labelHeight = 27;
    int logoGap = 10;
    // From the current display scale.
    static SelectionMetrics Current();
};

struct SelectionGeometry {
    // Drawn grip squares, right/bottom exclusive: top-left, top-right, bottom-left,
    // bottom-right, left-middle, right-middle, top-middle, bottom-middle.
    RECT m_rcGrip[8]{};
    // The thick frame shown while following windows: left, right, top, bottom.
    RECT m_rcFrameBand[4]{};
    // Where a press catches a grip, in the order of m_rcGrip.
    RECT m_rcGripHit[8]{};
    // One-pixel border lines: left, right, top, bottom.
    RECT m_rcBorderLine[4]{};
};

// Grips, frame bands, hit areas and border lines of the selection sel (inclusive
// right/bottom).
void LayoutSelection(const RECT& sel, const SelectionMetrics& m, SelectionGeometry& out);

// The parts of a width x height overlay dimmed around the selection sel (inclusive
// right/bottom): above, below, left, right. Its last row and column are in them too, and
// covered again by the border lines.
std::array<RECT, 4> DimBandsAround(const RECT& sel, int width, int height);

// The size label's box: above the selection's top-left corner, else below its bottom,
// else just inside its top; right-aligned to the selection when it would pass the right
// edge. monitor is the part of the overlay the label must stay on.
RECT PlaceSizeLabel(const RECT& sel, const RECT& monitor, const SelectionMetrics& m);
// "W × H" with the inclusive sizes (U+00D7 between).
std::wstring FormatSizeLabel(const RECT& sel);
// The logo's top-left corner while no toolbar places it: under the selection's
// bottom-right corner, else above its top, else inside its bottom.
POINT PlaceLogo(const RECT& sel, SIZE logo, const RECT& monitor, const SelectionMetrics& m);
