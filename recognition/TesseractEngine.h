// Offline text recognition with Tesseract (English and simplified Chinese), used when no
// recognition service is configured. The page is laid out once, then its lines are read
// one by one, each at the enlargement its height needs.
// The models take most of a second to load, so the process loads them once, on the first
// recognition (which runs on the worker thread, or earlier through Preload), and keeps
// them. One recognition runs at a time.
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

    // The enlargement for a line of text this many pixels high (its box in the picture;
    // 0 when the layout found no line at all).
    static int ScaleForLineHeight(int nHeight);

private:
    CTesseractEngine();
    ~CTesseractEngine();
    bool LoadLocked();

    std::mutex m_mutex;
    // One recogniser lays pages out and reads their lines in turn. Each recogniser holds
    // its own copy of the models and their working memory, about 55 MB: three reading side
    // by side took half the time of one on a second page, but the process's peak went from
    // 85 to 200 MB.
    std::unique_ptr<tesseract::TessBaseAPI> m_pApi;
    bool m_bTried = false;
};
