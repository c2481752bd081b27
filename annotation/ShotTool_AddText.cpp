/*
 * Draws the entered text and fixes the teardown order.
 */
#include "annotation/ShotTool_AddText.h"

#include "annotation/TextAlpha.h"

CShotTool_AddText::~CShotTool_AddText() {
    // Implicit destruction runs against declaration order and would free the font first, hence the
    // explicit resets.
    m_pEdit.reset();
    m_pFont.reset();
}

void CShotTool_AddText::DrawAt(CImage* dc, int originX, int originY) const {
    if (!dc || m_strText.empty()) return;
    DrawTextGradient(*dc, m_strText.c_str(), m_rcText.left - originX, m_rcText.top - originY,
                     m_rcText.right - originX, m_rcClip.bottom - originY, m_pFont.get(), m_crFirst,
                     m_crSecond);
}
