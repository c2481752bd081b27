// What the annotation being drawn changed on screen from one redraw tick to the next, so
// that a drag repaints only that and not the whole selection: for the tools that rebuild
// their layer, the layer's old and new place; for the freehand curve, whose layer covers
// the selection, the strokes added since.
#pragma once

#include <vector>

#include "annotation/ShotTool_Basic.h"
#include "platform/WinTypes.h"

class LiveToolDamage {
public:
    // Call on every tick, after the tool's render; rendered tells whether the tool was
    // rendered anew. Adds to dirty (right and bottom excluded) the tool's old and new
    // area, or for the curve its new strokes; when the tool being drawn is another than
    // last time (or none), also where the last one was shown. current may be null.
    void Collect(CShotTool_Basic* current, bool rendered, std::vector<RECT>& dirty);

private:
    const CShotTool_Basic* m_pTool = nullptr;
    RECT m_rcLast{};  // where the tool's layer lay when last collected
};

// The overlay area (right and bottom excluded) a raster tool's layer covers; empty for a
// tool without one.
RECT LayerArea(const CShotTool_Basic& tool);
