/*
 * Tests a selection against the size limits and the network state, the first failing test choosing
 * the warning: 10 x 5000 pixels is reported as too narrow, not too high.
 */
#include "recognition/RecognitionLimits.h"

#include "recognition/OcrWork.h"

const wchar_t* RecognitionSizeWarning(int nWidth, int nHeight) {
    if (nHeight < g_nOcrMinEdge) return g_szOcrTooLow;
    if (nWidth < g_nOcrMinEdge) return g_szOcrTooNarrow;
    if (nWidth > g_nOcrMaxEdge) return g_szOcrTooWide;
    if (nHeight > g_nOcrMaxEdge) return g_szOcrTooHigh;
    return nullptr;
}

const wchar_t* RecognitionRefusal(bool bOnline, bool bConnected, int nWidth, int nHeight) {
    if (bOnline && !bConnected) return g_szOcrNoNetwork;
    return RecognitionSizeWarning(nWidth, nHeight);
}

// A translator key counts only in translate mode.
bool OcrNeedsNetwork(const ServiceSettings& settings, int nMode) {
    return settings.HasOcrService() ||
           (nMode == g_nOcrModeTranslate && !settings.m_strTranslatorKey.empty());
}
