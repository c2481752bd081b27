// Pinning: the finished picture stays on the desktop as a preview window
// (ui/ShotPreviewDlg.h) where it was captured, and the program goes on until that window
// is closed. The overlay hides, frees its pictures and stays (hidden) until the next
// capture replaces it.
#include "capture/RoScreenshotDlg.h"
#include "platform/FreedMemory.h"
#include "ui/KaUI.h"
#include "ui/WindowRegistry.h"

void CRoScreenshotDlg::PinPreview() {
    auto picture = std::make_unique<CImage>();
    ExtractSelection(*picture);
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
