#include "annotation/ShotTool_02_DrawRectangle.h"

#include "annotation/ImageCreate.h"

void CShotTool_02_DrawRectangle::Render(bool /*live*/) {
    if (!NeedsRender()) return;
    m_ptRendered = m_ptEnd;
    m_pLayer.reset();
    if (m_ptStart == m_ptEnd) return;  // a click: nothing to show, the tool is discarded
    PlaceLayerOnDrag();
    auto layer = std::make_unique<CImage>();
    CreateBorder(*layer, m_szLayer.cx, m_szLayer.cy, int(m_dPenWidth), 0x000000);
    if (layer->IsNull()) return;
    m_pLayer = std::move(layer);
    ColourLayer(0.0, 0.0, 4);  // first colour at the layer's top-left corner
}
