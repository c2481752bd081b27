#include "annotation/ShotTool_02_DrawRectangle.h"

#include "annotation/ImageCreate.h"

void CShotTool_02_DrawRectangle::Render(bool /*live*/) {
    RenderMaskLayer([this](CImage& layer, LayerGradient& gradient) {
        if (m_ptStart == m_ptEnd) return false;  // a click: nothing to show, the tool is discarded
        PlaceLayerOnDrag();
        CreateBorder(layer, m_szLayer.cx, m_szLayer.cy, int(m_dPenWidth), 0x000000);
        gradient = {0.0, 0.0, 4};  // first colour at the layer's top-left corner
        return true;
    });
}
