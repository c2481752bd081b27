// The hand-over of the selection to text recognition, with or without translation.
#include <algorithm>

#include "annotation/FinishedPicture.h"
#include "capture/RoScreenshotDlg.h"
#include "recognition/OcrHandOver.h"
#include "ui/KaUI.h"

namespace {

// The part sel (right and bottom inclusive) of the frozen screen (24 or 32 bits) as an
// opaque 32-bit picture of the selection's size; what lies off the screen stays black.
void CutSelection(const CImage& screen, const RECT& sel, CImage& out) {
    const int nWidth = sel.right - sel.left + 1, nHeight = sel.bottom - sel.top + 1;
    if (!out.Create(nWidth, nHeight, 32, CImage::createAlphaChannel)) return;
    const int nBytes = screen.GetBPP() / 8;
    if (screen.IsNull() || nBytes < 3) return;
    const int x0 = std::max(sel.left, 0), x1 = std::min(sel.right + 1, screen.GetWidth());
    const int y0 = std::max(sel.top, 0), y1 = std::min(sel.bottom + 1, screen.GetHeight());
    for (int y = y0; y < y1; ++y) {
        const BYTE* src = screen.GetPixelAddress(x0, y);
        BYTE* dst = out.GetPixelAddress(x0 - sel.left, y - sel.top);
        for (int x = x0; x < x1; ++x, src += nBytes, dst += 4) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = 255;
        }
    }
}

}  // namespace

void CRoScreenshotDlg::StartRecognition(int nMode) {
    // The overlay goes either way; losing activation to the result window or to the
    // warning must not end the capture a second time.
    m_bSuspended = true;
    if (RefuseRecognition(m_rcSel)) {
        EndCapture(false);
        return;
    }
    // The finished picture: the frozen pixels with every filed annotation over them (the
    // annotations draw relative to the selection).
    CImage region, picture;
    CutSelection(m_imgScreen, m_rcSel, region);
    const RECT whole{0, 0, m_rcSel.right - m_rcSel.left, m_rcSel.bottom - m_rcSel.top};
    ComposeFinishedPicture(region, whole, m_toolList, picture);
    // Hidden (and its grabs let go) before the result window opens, so that it gets the
    // keyboard.
    EndCapture(false);
    if (!OpenOcrWindow(picture, m_nScreenX + m_rcSel.left, m_nScreenY + m_rcSel.top, nMode))
        KaUI::MainMenu(MAINMENU_EXIT);
}
