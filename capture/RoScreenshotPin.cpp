// Pinning: the finished picture stays on the desktop as a preview window
// (ui/ShotPreviewDlg.h) where it was captured, and the program goes on until that window
// is closed. The overlay hides, frees its pictures and stays (hidden) until the next
// capture replaces it.
#include <algorithm>

#include "capture/FrozenScreen.h"
#include "capture/RoScreenshotDlg.h"
#include "platform/FreedMemory.h"
#include "ui/KaUI.h"
#include "ui/WindowRegistry.h"

namespace {

// The finished picture from the overlay's 24-bit frozen screen: the selection sel
// (inclusive) with every filed annotation drawn over it, opaque; black where sel leaves
// the screen.
void ComposeFromFrozen(const CImage& frozen, const RECT& sel, const CShotToolList& tools,
                       CImage& out) {
    const int width = sel.right - sel.left + 1, height = sel.bottom - sel.top + 1;
    if (!out.Create(width, height, 32)) return;
    const int left = std::max<int>(sel.left, 0);
    const int right = std::min<int>(sel.right + 1, frozen.GetWidth());
    for (int y = std::max<int>(sel.top, 0);
         !frozen.IsNull() && left < right && y < std::min<int>(sel.bottom + 1, frozen.GetHeight());
         ++y)
        CopyFrozenRow(frozen, left, y, right - left,
                      out.GetPixelAddress(left - sel.left, y - sel.top));
    for (const auto& tool : tools.m_tools) tool->DrawInClip(&out);
    for (int y = 0; y < height; ++y) {
        BYTE* p = out.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, p += 4) p[3] = 255;
    }
}

}  // namespace

void CRoScreenshotDlg::PinPreview() {
    auto picture = std::make_unique<CImage>();
    ComposeFromFrozen(m_imgScreen, m_rcSel, m_toolList, *picture);
    const POINT at{m_nScreenX + m_rcSel.left, m_nScreenY + m_rcSel.top};
    // The frozen screen goes before the preview's copy is made, so the two are never held
    // together with the picture.
    m_bSuspended = true;
    EndCapture(false);
    KeepOrDropPreview();
    m_pPreview = std::make_unique<CShotPreviewDlg>();
    m_pPreview->SetImage(std::move(picture), at.x, at.y);
    if (m_pPreview->Create()) {
        m_pPreview->ShowWindow(false);  // not activated
        // The frozen screen and the overlay's frame are gone: a preview that may stay for
        // hours keeps only its own picture resident.
        platform::ReturnFreedMemory();
        return;
    }
    // Without a picture (no memory for it) nothing would be left on screen to end the
    // program with: it ends now instead of running on unseen.
    m_pPreview.reset();
    KaUI::MainMenu(MAINMENU_EXIT);
}

void CRoScreenshotDlg::KeepOrDropPreview() {
    if (!m_pPreview) return;
    if (m_pPreview->IsWindowVisible())
        g_keptWindows.push_back(m_pPreview.release());
    else
        m_pPreview.reset();
}
