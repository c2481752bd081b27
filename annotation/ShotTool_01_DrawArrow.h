// CShotTool_01_DrawArrow: a filled arrow from the tail (start point) to the tip (end point):
// a shaft tapering from a point at the tail to the head's neck, and a triangular head.
// m_dPenWidth is a size factor s (head 9.5 s pixels long). While the user drags only the
// anti-aliased outline is drawn; the final render fills it, once.
#pragma once

#include <array>

#include "annotation/ReusedLayer.h"
#include "annotation/ShotTool_Image.h"

// The six corners of the arrow, in pixels (doubles): tail, Q1, P1, tip, P2, Q2, where
// P1, P2 are the head's barbs and Q1, Q2 the neck where shaft and head meet.
struct ArrowShape {
    std::array<double, 6> x;
    std::array<double, 6> y;
};

// False when the arrow is too short to have a head (length - 9.5 s below 0.1 pixel).
bool ComputeArrowShape(POINT tail, POINT tip, double sizeFactor, ArrowShape& shape);

class CShotTool_01_DrawArrow : public ShotTool_Image {
public:
    CShotTool_01_DrawArrow() { m_nKind = TOOL_ARROW; }
    // live true: the outline, when the tip moved; live false: the filled arrow, only the
    // first time (afterwards the layer never changes).
    void Render(bool live) override;
    // The outline's drawn columns while the layer is the live outline.
    const ColumnSpan* DrawnColumns() const override;

    bool m_bFinal = false;  // the filled form has been rendered

private:
    // Where the live outlines are drawn, one drawing after the other; given back at the
    // final render, whose layer is the arrow's own for good.
    ReusedLayer m_outline;
};
