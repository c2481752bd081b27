#include "annotation/ShotTool_03_DrawEllipse.h"

#include "annotation/EllipseMask.h"

void CShotTool_03_DrawEllipse::Render(bool /*live*/) {
    if (!NeedsRender()) return;
    m_ptRendered = m_ptEnd;
    m_pLayer.reset();
    PlaceLayerOnDrag();
    if (m_szLayer.cx < 2 || m_szLayer.cy < 2) return;  // too thin for an ellipse
    auto layer = std::make_unique<CImage>();
    // The ellipse sits 0.15 pixel inside the box so that its edge pixels are not clipped.
    CreateEllipseRingMask(*layer, m_szLayer.cx, m_szLayer.cy, m_dPenWidth, 0.15, 0.15);
    if (layer->IsNull()) return;
    m_pLayer = std::move(layer);
    ColourLayer(0.0, 0.0, 4);
}
