/*
 * Checks whether a selected region may be recognised now, and puts the result window on it.
 * RefuseRecognition turns the overlay's rectangle into a size and RecognitionRefusalNow adds the
 * network state; OpenOcrWindow then replaces whatever window g_pOcrWnd holds.
 */
#include "recognition/OcrHandOver.h"

#include <memory>

#include "recognition/NetCheck.h"
#include "recognition/OcrViewDlg.h"
#include "recognition/RecognitionLimits.h"
#include "recognition/ServiceSettings.h"
#include "ui/KaUI.h"
#include "ui/WindowRegistry.h"

const wchar_t* RecognitionRefusalNow(int nWidth, int nHeight, int nMode) {
    // Without loaded settings the request counts as offline, so CheckNet is not called.
    const bool bOnline = g_pServiceSettings && OcrNeedsNetwork(*g_pServiceSettings, nMode);
    const bool bConnected = bOnline ? CEnvironmentMonitor::CheckNet(false) : true;
    return RecognitionRefusal(bOnline, bConnected, nWidth, nHeight);
}

const wchar_t* RefuseRecognition(const RECT& rcSelInclusive, int nMode) {
    // Both edges belong to the selection: left 10 and right 19 make a width of 10.
    const int nWidth = rcSelInclusive.right - rcSelInclusive.left + 1;
    const int nHeight = rcSelInclusive.bottom - rcSelInclusive.top + 1;
    const wchar_t* pszWarning = RecognitionRefusalNow(nWidth, nHeight, nMode);
    if (!pszWarning) return nullptr;
    KaUI::Warning(pszWarning, KATRAY_WARNING);
    // Ending at once would take the warning away before it could be read.
    KaUI::PostMainMenu(MAINMENU_EXIT_AFTER_WARNING);
    return pszWarning;
}

bool OpenOcrWindow(const CImage& picture, int x, int y, int nMode) {
    delete g_pOcrWnd;
    g_pOcrWnd = nullptr;
    auto pDlg = std::make_unique<COcrViewDlg>();
    // Image, position and mode must be set before Create, which sizes the window from them and
    // hands the mode to the worker.
    pDlg->SetImage(picture, x, y);
    pDlg->m_nMode = nMode;
    if (!pDlg->Create()) return false;
    g_pOcrWnd = pDlg.release();
    return true;
}
