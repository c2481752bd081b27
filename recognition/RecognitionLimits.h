// Which selections text recognition accepts: at least 20 and at most 4096 pixels in each
// direction (the service refuses anything else), and a way out to the internet when the
// online service is to be asked. A refusal names the warning the user is shown.
#pragma once

#include "recognition/ServiceSettings.h"

inline constexpr int g_nOcrMinEdge = 20;
inline constexpr int g_nOcrMaxEdge = 4096;

inline constexpr wchar_t g_szOcrNoNetwork[] =
    L"You are currently disconnected from the Internet and cannot recognize pictures and text";
inline constexpr wchar_t g_szOcrTooLow[] = L"Insufficient picture height";
inline constexpr wchar_t g_szOcrTooNarrow[] = L"Insufficient picture width";
inline constexpr wchar_t g_szOcrTooWide[] = L"The image width is over 4096";
inline constexpr wchar_t g_szOcrTooHigh[] = L"The image height is over 4096";

// The warning for a selection of nWidth x nHeight pixels, or null when its size is
// accepted. Tested in this order: too low, too narrow, too wide, too high.
const wchar_t* RecognitionSizeWarning(int nWidth, int nHeight);

// The warning for a recognition that cannot start, or null when it may: the network check
// first (only when bOnline: the offline recogniser needs no network), then the size.
// bConnected is the answer of the network check.
const wchar_t* RecognitionRefusal(bool bOnline, bool bConnected, int nWidth, int nHeight);

// Whether a recognition in nMode uses the network, so that the network check applies:
// online recognition does, and translation with a translator key does; offline
// recognition alone does not.
bool OcrNeedsNetwork(const ServiceSettings& settings, int nMode);
