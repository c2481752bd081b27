#include "annotation/ShotTool_03_DrawEllipse.h"

#include "annotation/EllipseMask.h"

void CShotTool_03_DrawEllipse::Render(bool /*live*/) {
    RenderMaskLayer([this](CImage& layer, LayerGradient& gradient) {
        PlaceLayerOnDrag();
        if (m_szLayer.cx < 2 || m_szLayer.cy < 2) return false;  // too thin for an ellipse
        // The ellipse sits 0.15 pixel inside the box so that its edge pixels are not clipped.
        CreateEllipseRingMask(layer, m_szLayer.cx, m_szLayer.cy, m_dPenWidth, 0.15, 0.15);
        gradient = {0.0, 0.0, 4};
        return true;
    });
}
