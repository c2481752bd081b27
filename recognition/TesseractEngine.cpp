#include "recognition/TesseractEngine.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/WideUtf8.h"
#include "recognition/CjkSpaces.h"

namespace {

// Line height (pixels of ink, as the layout analysis boxes a line) below which the text is
// enlarged: the models misread small Chinese screen text (14-16 px fonts, about 11-14 px of
// ink) at 1x and read it at 2x, while larger text reads as well or better unscaled.
constexpr int kComfortableLineHeight = 16;
constexpr int kMaxScale = 4;
// Pictures are not enlarged beyond this many pixels, whatever their text.
constexpr long kMaxScaledPixels = 40L * 1000 * 1000;

struct PixDeleter {
    void operator()(Pix* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Grey levels of the picture, 8 bits, dark text on a light ground: a picture that is dark
// on the whole is inverted, since the recogniser is trained on dark print.
PixPtr GreyPix(const CImage& picture) {
    const int nWidth = picture.GetWidth();
    const int nHeight = picture.GetHeight();
    const int nBytes = picture.GetBPP() / 8;
    PixPtr pix(pixCreate(nWidth, nHeight, 8));
    if (!pix) return pix;
    l_uint32* pData = pixGetData(pix.get());
    const int nWpl = pixGetWpl(pix.get());
    std::uint64_t nSum = 0;
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pSrc = picture.GetPixelAddress(0, y);
        l_uint32* pLine = pData + std::ptrdiff_t(y) * nWpl;
        for (int x = 0; x < nWidth; ++x, pSrc += nBytes) {
            // ITU-R 601 luma in integers: (29 B + 150 G + 77 R) / 256.
            const int nGrey = (29 * pSrc[0] + 150 * pSrc[1] + 77 * pSrc[2]) >> 8;
            nSum += unsigned(nGrey);
            SET_DATA_BYTE(pLine, x, nGrey);
        }
    }
    if (nSum < std::uint64_t(nWidth) * nHeight * 128) pixInvert(pix.get(), pix.get());
    return pix;
}

// Median height of the text lines the layout analysis finds; 0 for none.
int MedianLineHeight(tesseract::TessBaseAPI& api) {
    std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
    if (!it) return 0;
    std::vector<int> heights;
    do {
        int l, t, r, b;
        if (it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b)) heights.push_back(b - t);
    } while (it->Next(tesseract::RIL_TEXTLINE));
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

bool CancelRequested(void* pCancel, int) {
    return static_cast<const std::atomic<bool>*>(pCancel)->load(std::memory_order_relaxed);
}

// Box of a line of the 1x picture with room around it: the recogniser of a single line
// wants some ground above and below the text.
Box* PaddedBox(const RecognisedLine& line, int nPictureWidth, int nPictureHeight) {
    const int nPad = std::max(4, line.nHeight / 2);
    const int l = std::max(0, line.nLeft - nPad);
    const int t = std::max(0, line.nTop - nPad);
    const int r = std::min(nPictureWidth, line.nLeft + line.nWidth + nPad);
    const int b = std::min(nPictureHeight, line.nTop + line.nHeight + nPad);
    return boxCreate(l, t, r - l, b - t);
}

std::wstring LineText(const char* pszUtf8) {
    std::wstring text = platform::Utf8ToWide(pszUtf8 ? pszUtf8 : "");
    while (!text.empty() && (text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    while (!text.empty() && text.front() == L' ') text.erase(0, 1);
    return RemoveSpacesBetweenCjk(text);
}

}  // namespace

CTesseractEngine& CTesseractEngine::Instance() {
    // Never destroyed: a detached worker may still hold it while the process ends.
    static CTesseractEngine* const s_pEngine = new CTesseractEngine;
    return *s_pEngine;
}

CTesseractEngine::CTesseractEngine() = default;
CTesseractEngine::~CTesseractEngine() = default;

int CTesseractEngine::ScaleForLineHeight(int nMedianHeight) {
    if (nMedianHeight <= 0) return 2;
    if (nMedianHeight >= kComfortableLineHeight) return 1;
    return std::clamp((kComfortableLineHeight + nMedianHeight - 1) / nMedianHeight, 2, kMaxScale);
}

bool CTesseractEngine::Preload() {
    std::lock_guard lock(m_mutex);
    return LoadLocked();
}

bool CTesseractEngine::LoadLocked() {
    if (m_bTried) return m_bLoaded;
    m_bTried = true;
    auto pApi = std::make_unique<tesseract::TessBaseAPI>();
    // The data of Debian's tesseract-ocr-* packages, or TESSDATA_PREFIX when it is set.
    if (pApi->Init(nullptr, g_szTesseractLanguages, tesseract::OEM_LSTM_ONLY) != 0) return false;
    pApi->SetPageSegMode(tesseract::PSM_AUTO);
    // Keep the recogniser's progress chatter off the user's terminal.
    pApi->SetVariable("debug_file", "/dev/null");
    m_pApi = std::move(pApi);
    m_bLoaded = true;
    return true;
}

bool CTesseractEngine::Recognise(const CImage& picture, RecognisedLines& lines,
                                 const std::atomic<bool>* pCancel) {
    lines.clear();
    if (picture.IsNull() || (picture.GetBPP() != 24 && picture.GetBPP() != 32)) return false;
    std::lock_guard lock(m_mutex);
    if (!LoadLocked()) return false;
    tesseract::TessBaseAPI& api = *m_pApi;

    PixPtr grey = GreyPix(picture);
    if (!grey) return false;
    constexpr int kScreenDpi = 96;
    api.SetImage(grey.get());
    api.SetSourceResolution(kScreenDpi);
    int nScale = ScaleForLineHeight(MedianLineHeight(api));
    const long nPixels = long(picture.GetWidth()) * picture.GetHeight();
    while (nScale > 1 && nPixels * nScale * nScale > kMaxScaledPixels) --nScale;
    PixPtr scaled;
    if (nScale > 1) {
        scaled.reset(pixScaleGrayLI(grey.get(), float(nScale), float(nScale)));
        if (!scaled) return false;
        api.SetImage(scaled.get());
        api.SetSourceResolution(kScreenDpi * nScale);
    }

    tesseract::ETEXT_DESC monitor;
    if (pCancel) {
        monitor.cancel = CancelRequested;
        monitor.cancel_this = const_cast<std::atomic<bool>*>(pCancel);
    }
    const bool bDone = api.Recognize(&monitor) == 0 && !(pCancel && pCancel->load());
    if (bDone) {
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                RecognisedLine line;
                line.strText = LineText(text.get());
                int l, t, r, b;
                if (line.strText.empty() ||
                    !it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
                    continue;
                // Back to picture pixels, the box widened to whole pixels.
                line.nLeft = l / nScale;
                line.nTop = t / nScale;
                line.nWidth = (r + nScale - 1) / nScale - line.nLeft;
                line.nHeight = (b + nScale - 1) / nScale - line.nTop;
                lines.push_back(std::move(line));
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    // A picture of mixed sizes is read at the scale its typical line needs; its small lines
    // are then read again, one by one, enlarged to a size the recogniser reads well.
    if (bDone) {
        api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        for (RecognisedLine& line : lines) {
            if (pCancel && pCancel->load()) break;
            if (line.nHeight * nScale >= kComfortableLineHeight) continue;
            const int nLineScale = ScaleForLineHeight(line.nHeight);
            Box* pBox = PaddedBox(line, picture.GetWidth(), picture.GetHeight());
            PixPtr crop(pixClipRectangle(grey.get(), pBox, nullptr));
            boxDestroy(&pBox);
            if (!crop) continue;
            PixPtr enlarged(pixScaleGrayLI(crop.get(), float(nLineScale), float(nLineScale)));
            if (!enlarged) continue;
            api.SetImage(enlarged.get());
            api.SetSourceResolution(kScreenDpi * nLineScale);
            std::unique_ptr<char[]> text(api.GetUTF8Text());
            std::wstring strText = LineText(text.get());
            if (!strText.empty()) line.strText = std::move(strText);
        }
        api.SetPageSegMode(tesseract::PSM_AUTO);
    }
    api.Clear();
    return bDone && !(pCancel && pCancel->load());
}
