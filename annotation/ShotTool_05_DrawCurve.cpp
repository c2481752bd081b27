/*
 * Builds a freehand line piece by piece. Each new position becomes a line mask, which is coloured
 * and composited into a layer created for the first such stroke. The dirty flag and the stroke
 * area collect until NeedsRender and TakeStrokeArea read them, each clearing only its own.
 */
#include "annotation/ShotTool_05_DrawCurve.h"

#include "annotation/ImageColour.h"
#include "annotation/ImageCombine.h"
#include "annotation/LineMask.h"
#include "annotation/PixelAccess.h"

namespace {

// The selection keeps its last column and row in right and bottom.
bool InSelection(const RECT& r, POINT p) {
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

}  // namespace

void CShotTool_05_DrawCurve::SetStartPoint(int x, int y) {
    // With all three equal, a SetEndPoint on the start pixel returns early, so a click without
    // movement draws nothing.
    m_ptStart = m_ptEnd = m_ptRendered = POINT{x, y};
}

bool CShotTool_05_DrawCurve::SetEndPoint(int x, int y) {
    const POINT p = m_ptRendered, e{x, y};
    m_ptEnd = e;
    if (e == p) return false;
    m_ptRendered = e;  // the next stroke starts here, whether this one is drawn or not
    if (!InSelection(m_rcClip, e) && !InSelection(m_rcClip, p)) return false;
    const RECT& c = m_rcClip;
    if (!m_pLayer) {
        auto layer = std::make_unique<CImage>();
        // Right and bottom are inclusive: a clip from 10 to 109 needs 100 columns.
        if (!CreateLayer(*layer, c.right - c.left + 1, c.bottom - c.top + 1)) return false;
        m_pLayer = std::move(layer);
        m_ptLayer = POINT{c.left, c.top};
        m_szLayer = SIZE{m_pLayer->GetWidth(), m_pLayer->GetHeight()};
    }
    CImage stroke;
    int left = 0, top = 0, right = 0, bottom = 0;
    CreateLineMask(stroke, &left, &top, &right, &bottom, p.x, p.y, x, y, m_dPenWidth);
    if (stroke.IsNull()) return false;
    Colorize(stroke, m_crFirst, true);
    // The offset is negative when a cap reaches past the clip's left or top edge.
    CompositeOver(*m_pLayer, stroke, left - c.left, top - c.top, true);
    m_rcStrokes = UnionRect(m_rcStrokes, RECT{left, top, right, bottom});
    m_bDirty = true;
    return true;
}

bool CShotTool_05_DrawCurve::NeedsRender() {
    const bool dirty = m_bDirty;
    m_bDirty = false;
    return dirty;
}

RECT CShotTool_05_DrawCurve::TakeStrokeArea() {
    const RECT area = m_rcStrokes;
    m_rcStrokes = RECT{};
    return area;
}
