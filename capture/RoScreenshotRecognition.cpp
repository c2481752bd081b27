// The hand-over of the selection to text recognition, with or without translation.
#include "capture/RoScreenshotDlg.h"
#include "recognition/OcrHandOver.h"
#include "ui/KaUI.h"

void CRoScreenshotDlg::StartRecognition(int nMode) {
    // The overlay goes either way; losing activation to the result window or to the
    // warning must not end the capture a second time.
    m_bSuspended = true;
    if (RefuseRecognition(m_rcSel, nMode)) {
        EndCapture(false);
        return;
    }
    CImage picture;
    ExtractSelection(picture);
    // Hidden (and its grabs let go) before the result window opens, so that it gets the
    // keyboard.
    EndCapture(false);
    if (!OpenOcrWindow(picture, m_nScreenX + m_rcSel.left, m_nScreenY + m_rcSel.top, nMode))
        KaUI::MainMenu(MAINMENU_EXIT);
}
