// What the annotation being drawn changed on screen from one redraw tick to the next, so
// that a drag repaints only that and not the whole selection. A raster tool's layer is
// read in bands of rows: per band, the columns from its first to its last drawn pixel;
// a tick repaints, band by band, where the tool was drawn and where it is drawn now. A
// thin slanted arrow or line thus costs strips along it rather than its bounding box. For
// the freehand curve, whose layer covers the selection, the strokes added since.
#pragma once

#include <vector>

#include "annotation/ShotTool_Basic.h"
#include "platform/WinTypes.h"

class LiveToolDamage {
public:
    // Rows per band.
    static constexpr int kBandRows = 16;

    // Call on every tick, after the tool's render; rendered tells whether the tool was
    // rendered anew. Adds to dirty (right and bottom excluded) what current changed since
    // the last call; when the tool being drawn is another than last time (or none), also
    // where the last one was shown. current may be null.
    void Collect(CShotTool_Basic* current, bool rendered, std::vector<RECT>& dirty);

private:
    const CShotTool_Basic* m_pTool = nullptr;
    std::vector<RECT> m_bands;  // where the tool's pixels lay when last collected
};

// The overlay area (right and bottom excluded) a raster tool's layer covers, or a filed
// text's box down to the selection's last row; empty for a tool that shows nothing.
RECT LayerArea(const CShotTool_Basic& tool);

// The drawn part of a raster tool's layer band by band, in overlay coordinates: for each
// band of kBandRows overlay rows (counted from row 0) holding a pixel that is not fully
// transparent, the rectangle from the first such column to the last, over the band's rows
// that the layer covers. Appended in band order.
void AddDrawnBands(const CShotTool_Basic& tool, std::vector<RECT>& bands);
