// One recognition from picture to RecognisedLine records, the same for the result
// window's worker thread and for the tesselshot-ocr command: online through the
// configured Image Analysis resource, or offline with Tesseract when no recognition key is
// configured; in translation mode every line is then translated.
#pragma once

#include <atomic>
#include <string>

#include "annotation/CImage.h"
#include "recognition/RecognisedLine.h"
#include "recognition/ServiceSettings.h"

// Recognition modes of the result window.
inline constexpr int g_nOcrModeRecognise = 0;
inline constexpr int g_nOcrModeTranslate = 7;

inline constexpr wchar_t g_szOcrThreadFailed[] = L"Starting OCR thread failed!";
inline constexpr wchar_t g_szOcrOfflineMissing[] =
    L"Image recognition failed: no recognition service is set up and the offline recogniser "
    L"could not be loaded";

struct OcrJob {
    int nMode = g_nOcrModeRecognise;
    CImage image;  // the region's picture, 24 or 32 bits per pixel
    ServiceSettings settings;
};

// Where a recognition reports, in this order: any number of status texts, then at most one
// list of lines (the recognition succeeded; the window leaves its identifying state).
class IOcrWorkSink {
public:
    virtual ~IOcrWorkSink() = default;
    virtual void SetStatusText(const std::wstring& strText) = 0;
    virtual void TakeLines(RecognisedLines lines) = 0;
};

// Runs one recognition. Failures end with a status text and no lines. pCancel, when it
// becomes true, stops a running request or recognition soon; nothing more is reported.
void OcrWork(const OcrJob& job, IOcrWorkSink& sink, const std::atomic<bool>* pCancel);
