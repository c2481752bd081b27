// Offline text recognition with Tesseract (English and simplified Chinese), used when no
// recognition service is configured. The models take most of a second to load, so the
// process loads them once, on the first recognition (which runs on the worker thread, or
// earlier through Preload), and keeps them. One recognition runs at a time.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "annotation/CImage.h"
#include "recognition/RecognisedLine.h"

namespace tesseract {
class TessBaseAPI;
}

// The Tesseract languages the engine loads.
inline constexpr char g_szTesseractLanguages[] = "chi_sim+eng";

class CTesseractEngine {
public:
    static CTesseractEngine& Instance();

    // Loads the models unless that was done (or tried) before. False when the language
    // data is missing. Blocks for most of a second the first time.
    bool Preload();

    // The lines of text in a 24- or 32-bit picture, in reading order, with boxes in
    // picture pixels. Small text is enlarged for the recogniser and its boxes mapped back.
    // False when the engine cannot be loaded, the picture is empty, or pCancel became true.
    bool Recognise(const CImage& picture, RecognisedLines& lines,
                   const std::atomic<bool>* pCancel = nullptr);

    // The enlargement Recognise chose for a picture whose text lines have this median
    // height in pixels (0 when none was found).
    static int ScaleForLineHeight(int nMedianHeight);

private:
    CTesseractEngine();
    ~CTesseractEngine();
    bool LoadLocked();

    std::mutex m_mutex;
    std::unique_ptr<tesseract::TessBaseAPI> m_pApi;
    bool m_bTried = false;
    bool m_bLoaded = false;
};
