// COcrViewDlg's mouse and keyboard: the close button, hovering and choosing lines (the
// rules are OcrSelection's), the menu, the close keys and the Control+C poll.
#include "platform/KeyState.h"
#include "recognition/OcrViewDlg.h"
#include "ui/KaUI.h"
#include "ui/RoMenuDlg.h"

void COcrViewDlg::ApplyInput(const OcrSelection::Result& result) {
    if (result.bRedrawAll) m_bRedrawAll = true;
    if (result.bOpenMenu) OpenMenu();
}

void COcrViewDlg::OpenMenu() {
    // The rows may have changed since the last tick; show them before the menu covers them.
    RenderTick();
    m_menu->Popup();
}

void COcrViewDlg::OnMouseMove(UINT, POINT pt) {
    m_bTrackingLeave = true;
    const bool bOverClose = PtInRect(m_btnClose.rect, pt);
    if (IsRecognising() || m_selection.m_nSelectState == OcrSelection::kShown) {
        m_nHover = bOverClose ? HOVER_CLOSE : HOVER_NONE;
    } else if (m_selection.IsDragging()) {
        if (m_selection.MouseMove(pt)) m_bRedrawAll = true;
    } else {
        const int nLine = HitOcrLine(m_lines, pt);
        m_nHover = bOverClose ? HOVER_CLOSE : nLine >= 0 ? nLine : HOVER_NONE;
    }
}

void COcrViewDlg::OnMouseLeave() {
    m_bTrackingLeave = false;
    m_nHover = HOVER_NONE;
    if (!IsRecognising()) ApplyInput(m_selection.CancelDrag(m_lines, m_nWidth, m_nHeight));
}

void COcrViewDlg::OnActivate(bool active) {
    if (!active && !IsRecognising())
        ApplyInput(m_selection.CancelDrag(m_lines, m_nWidth, m_nHeight));
}

void COcrViewDlg::OnLButtonDown(UINT, POINT pt) {
    m_btnClose.pressed = PtInRect(m_btnClose.rect, pt);
    if (m_btnClose.pressed || IsRecognising() || m_lines.empty()) return;
    ApplyInput(m_selection.LButtonDown(m_lines, pt));
}

void COcrViewDlg::OnLButtonUp(UINT, POINT pt) {
    const bool bClose = m_btnClose.pressed && PtInRect(m_btnClose.rect, pt);
    m_btnClose.pressed = false;
    if (IsRecognising()) {
        if (bClose) KaUI::Warning(g_szIdentifying, KATRAY_NOTE);
        return;
    }
    if (!m_selection.IsDragging() && bClose) {
        CloseWindow();
        return;
    }
    ApplyInput(m_selection.LButtonUp(m_lines, pt, m_nWidth, m_nHeight));
}

void COcrViewDlg::OnRButtonUp(UINT, POINT pt) {
    if (IsRecognising() || m_lines.empty()) return;
    ApplyInput(m_selection.RButtonUp(m_lines, pt));
}

void COcrViewDlg::OnKeyDown(UINT virtualKey) {
    if (virtualKey == VK_ESCAPE || virtualKey == VK_RETURN || virtualKey == VK_TAB) CloseWindow();
    // Control+C copies on the key press too, so that a tap shorter than the poll's period
    // is not lost; the poll and this share the once-per-press flag.
    if (virtualKey == 'C' && platform::GetKeyState(VK_CONTROL) < 0 && !IsRecognising()) {
        if (m_bCopyKeyUp) CopySelected();
        m_bCopyKeyUp = false;
    }
}

void COcrViewDlg::PollCopyKey() {
    if (!IsWindowVisible()) {
        KillTimer(kCopyKeyTimer);
        return;
    }
    const bool bPressed = platform::GetKeyState(VK_CONTROL) < 0 && platform::GetKeyState('C') < 0;
    // Once per press: holding both keys copies once.
    if (bPressed && m_bCopyKeyUp) CopySelected();
    m_bCopyKeyUp = !bPressed;
}
