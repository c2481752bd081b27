// CShotTool_05_DrawCurve: the freehand pen. Every position given to SetEndPoint is joined
// to the previous one by an anti-aliased stroke with round caps, composited at once into
// one layer covering the whole selection; Render does nothing. The curve is drawn in the
// first colour only.
#pragma once

#include "annotation/ShotTool_Image.h"

class CShotTool_05_DrawCurve : public ShotTool_Image {
public:
    CShotTool_05_DrawCurve() { m_nKind = TOOL_CURVE; }
    // The start, the end and the previous position (m_ptRendered) all become (x, y).
    void SetStartPoint(int x, int y) override;
    // Draws the stroke from the previous position; returns whether one was drawn. A stroke
    // with both ends outside the selection is skipped, but the next one starts from (x, y).
    bool SetEndPoint(int x, int y) override;
    // Whether a stroke was drawn since the last call.
    bool NeedsRender() override;
    void Render(bool /*live*/) override {}
    // The overlay area (right and bottom excluded) the strokes drawn since the last call
    // cover; empty when none was drawn.
    RECT TakeStrokeArea();

    bool m_bDirty = false;
    RECT m_rcStrokes{};  // strokes drawn since TakeStrokeArea
};
