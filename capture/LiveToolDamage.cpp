#include "capture/LiveToolDamage.h"

#include "annotation/ShotTool_05_DrawCurve.h"
#include "annotation/ShotTool_Image.h"

RECT LayerArea(const CShotTool_Basic& tool) {
    const auto* image = dynamic_cast<const ShotTool_Image*>(&tool);
    if (!image || image->IsEmpty()) return RECT{};
    const POINT p = image->m_ptLayer;
    return RECT{p.x, p.y, p.x + image->m_pLayer->GetWidth(), p.y + image->m_pLayer->GetHeight()};
}

void LiveToolDamage::Collect(CShotTool_Basic* current, bool rendered, std::vector<RECT>& dirty) {
    auto add = [&dirty](const RECT& r) {
        if (!IsRectEmpty(r)) dirty.push_back(r);
    };
    if (current != m_pTool) {
        // The last tool was filed or dropped: its live form goes where it was.
        add(m_rcLast);
        m_rcLast = RECT{};
        m_pTool = current;
        rendered = true;
    }
    if (!current || !rendered) return;
    if (auto* curve = dynamic_cast<CShotTool_05_DrawCurve*>(current)) {
        add(curve->TakeStrokeArea());
        return;
    }
    const RECT now = LayerArea(*current);
    add(m_rcLast);
    if (!(now == m_rcLast)) add(now);
    m_rcLast = now;
}
