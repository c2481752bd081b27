#include "annotation/ShotTool_04_DrawLine.h"

#include "annotation/LineMask.h"

void CShotTool_04_DrawLine::Render(bool /*live*/) {
    RenderMaskLayer([this](CImage& layer, LayerGradient& gradient) {
        int left = 0, top = 0, right = 0, bottom = 0;
        CreateLineMask(layer, &left, &top, &right, &bottom, m_ptStart.x, m_ptStart.y, m_ptEnd.x,
                       m_ptEnd.y, m_dPenWidth);
        if (layer.IsNull()) return false;
        // The caps reach up to half the width past the end pixels, also past the selection;
        // the finished picture is cut to the selection anyway.
        m_ptLayer = POINT{left, top};
        m_szLayer = SIZE{right - left, bottom - top};
        // First colour at the start, turning into the second only near the far end.
        gradient = {double(m_ptStart.x - left), double(m_ptStart.y - top), 5};
        return true;
    });
}
