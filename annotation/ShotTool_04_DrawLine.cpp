#include "annotation/ShotTool_04_DrawLine.h"

#include "annotation/LineMask.h"

void CShotTool_04_DrawLine::Render(bool /*live*/) {
    if (!NeedsRender()) return;
    m_ptRendered = m_ptEnd;
    m_pLayer.reset();
    auto layer = std::make_unique<CImage>();
    int left = 0, top = 0, right = 0, bottom = 0;
    CreateLineMask(*layer, &left, &top, &right, &bottom, m_ptStart.x, m_ptStart.y, m_ptEnd.x,
                   m_ptEnd.y, m_dPenWidth);
    if (layer->IsNull()) return;
    // The caps reach up to half the width past the end pixels, also past the selection; the
    // finished picture is cut to the selection anyway.
    m_ptLayer = POINT{left, top};
    m_szLayer = SIZE{right - left, bottom - top};
    m_pLayer = std::move(layer);
    // First colour at the start, turning into the second only near the far end.
    ColourLayer(m_ptStart.x - left, m_ptStart.y - top, 5);
}
