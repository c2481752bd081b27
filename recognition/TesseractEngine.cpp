#include "recognition/TesseractEngine.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>

#include <algorithm>

#include "platform/WideUtf8.h"
#include "recognition/CjkSpaces.h"

namespace {

// Line height (pixels of ink, as the layout analysis boxes a line) below which a line is
// enlarged: the models misread small Chinese screen text (14-16 px fonts, about 11-14 px
// of ink) at 1x and read it at 2x, while larger text reads as well or better unscaled.
constexpr int kComfortableLineHeight = 16;
constexpr int kMaxScale = 4;
constexpr int kScreenDpi = 96;
// Boxes lower than this hold no readable text: the layout analysis makes such "lines" of
// the edge of a dark panel.
constexpr int kMinLineHeight = 5;
// A box no thicker than this and at least kRuleAspect times as long is a rule, not a line
// of text: a table's border (1 pixel wide and as tall as the table), the edge of a dark
// panel, a separator. Its "text" would be a row of "=" or "-", read with high confidence.
constexpr int kMaxRuleThickness = 5;
constexpr int kRuleAspect = 4;
// Lines the recogniser reads with a mean word confidence (0-100) below this are no text:
// the outline of a dark card reads as "Sa we" at 40, while screen text, even misread in
// part, reads at 70 and more.
constexpr int kMinLineConfidence = 50;
// Ink of a rule is at least this much darker than the ground of a line's picture.
constexpr int kRuleContrast = 48;

struct PixDeleter {
    void operator()(Pix* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Half the side of the square whose mean grey tells a pixel's ground: wide against the
// strokes of screen text, narrow against the panels of a window.
constexpr int kGroundRadius = 15;

// Grey levels of the picture, 8 bits, dark text on a light ground everywhere: where the
// neighbourhood of a pixel is dark on the whole (light text on a dark panel or a dark
// theme) the grey is inverted, since the recogniser and its layout analysis are made for
// dark print and read a dark panel as one black picture.
PixPtr GreyPix(const CImage& picture) {
    const int nWidth = picture.GetWidth();
    const int nHeight = picture.GetHeight();
    const int nBytes = picture.GetBPP() / 8;
    PixPtr pix(pixCreate(nWidth, nHeight, 8));
    if (!pix) return pix;
    l_uint32* pData = pixGetData(pix.get());
    const int nWpl = pixGetWpl(pix.get());
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pSrc = picture.GetPixelAddress(0, y);
        l_uint32* pLine = pData + std::ptrdiff_t(y) * nWpl;
        for (int x = 0; x < nWidth; ++x, pSrc += nBytes) {
            // ITU-R 601 luma in integers: (29 B + 150 G + 77 R) / 256.
            SET_DATA_BYTE(pLine, x, (29 * pSrc[0] + 150 * pSrc[1] + 77 * pSrc[2]) >> 8);
        }
    }
    PixPtr ground(pixBlockconvGray(pix.get(), nullptr, kGroundRadius, kGroundRadius));
    if (!ground) return pix;
    PixPtr darkGround(pixThresholdToBinary(ground.get(), 128));
    PixPtr dark(pixThresholdToBinary(pix.get(), 128));
    if (!darkGround || !dark) return pix;
    // Within a few pixels of a panel's edge the neighbourhood is half page: its dark
    // pixels would stay dark, a frame round the inverted panel that reads as a rule or a
    // box of its own and hides the panel's lines from the layout analysis. A dark pixel
    // joined through dark pixels to dark ground is part of that panel.
    PixPtr seed(pixAnd(nullptr, darkGround.get(), dark.get()));
    PixPtr panel(seed ? pixSeedfillBinary(nullptr, seed.get(), dark.get(), 8) : nullptr);
    if (panel) pixOr(darkGround.get(), darkGround.get(), panel.get());
    // A panel's ground, its darkest grey, becomes white like the page's, and its text
    // dark: with a grey ground the recogniser's global threshold would take the panel
    // for one black block.
    PixPtr panelGround(pixErodeGray(pix.get(), 2 * kGroundRadius + 1, 2 * kGroundRadius + 1));
    if (!panelGround) return pix;
    const l_uint32* pInvert = pixGetData(darkGround.get());
    const int nInvertWpl = pixGetWpl(darkGround.get());
    const l_uint32* pPanelGround = pixGetData(panelGround.get());
    const int nPanelGroundWpl = pixGetWpl(panelGround.get());
    for (int y = 0; y < nHeight; ++y) {
        l_uint32* pLine = pData + std::ptrdiff_t(y) * nWpl;
        const l_uint32* pInvertLine = pInvert + std::ptrdiff_t(y) * nInvertWpl;
        const l_uint32* pPanelGroundLine = pPanelGround + std::ptrdiff_t(y) * nPanelGroundWpl;
        for (int x = 0; x < nWidth; ++x) {
            if (!GET_DATA_BIT(pInvertLine, x)) continue;
            const int nGround = int(GET_DATA_BYTE(pPanelGroundLine, x));
            const int nAbove = int(GET_DATA_BYTE(pLine, x)) - nGround;
            SET_DATA_BYTE(pLine, x, 255 - nAbove * 255 / std::max(1, 255 - nGround));
        }
    }
    return pix;
}

bool IsRule(const RecognisedLine& box) {
    const int nThin = std::min(box.nWidth, box.nHeight);
    const int nLong = std::max(box.nWidth, box.nHeight);
    return nThin <= kMaxRuleThickness && nLong >= kRuleAspect * nThin;
}

// The text lines the layout analysis finds in pix, boxes divided by nScale; rules left out.
RecognisedLines LayoutLines(tesseract::TessBaseAPI& api, Pix* pix, int nScale) {
    RecognisedLines lines;
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix);
    api.SetSourceResolution(kScreenDpi * nScale);
    std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
    if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
        do {
            int l, t, r, b;
            if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b)) continue;
            RecognisedLine line;
            // Back to picture pixels, the box widened to whole pixels.
            line.nLeft = l / nScale;
            line.nTop = t / nScale;
            line.nWidth = (r + nScale - 1) / nScale - line.nLeft;
            line.nHeight = (b + nScale - 1) / nScale - line.nTop;
            if (line.nWidth > 0 && line.nHeight >= kMinLineHeight && !IsRule(line))
                lines.push_back(line);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api.Clear();
    return lines;
}

bool Inside(const RecognisedLine& inner, const RecognisedLine& outer) {
    return inner.nLeft >= outer.nLeft && inner.nTop >= outer.nTop &&
           inner.nLeft + inner.nWidth <= outer.nLeft + outer.nWidth &&
           inner.nTop + inner.nHeight <= outer.nTop + outer.nHeight;
}

// The layout analysis now and then boxes a piece of a line (a wide punctuation mark) as a
// line of its own inside the real one, whose reading covers that ink already.
void DropLinesInsideOthers(RecognisedLines& lines) {
    RecognisedLines kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool bInside = false;
        for (std::size_t j = 0; j < lines.size() && !bInside; ++j)
            bInside = j != i && Inside(lines[i], lines[j]) && !(lines[i] == lines[j] && j > i);
        if (!bInside) kept.push_back(lines[i]);
    }
    lines = std::move(kept);
}

// The line's box with some ground around it: the recogniser of a single line wants a
// little space above and below the text, but no ink of the neighbouring lines.
Box* PaddedBox(const RecognisedLine& line, int nPictureWidth, int nPictureHeight) {
    const int nPadX = std::max(4, line.nHeight / 2);
    const int nPadY = std::max(3, line.nHeight / 4);
    const int l = std::max(0, line.nLeft - nPadX);
    const int t = std::max(0, line.nTop - nPadY);
    const int r = std::min(nPictureWidth, line.nLeft + line.nWidth + nPadX);
    const int b = std::min(nPictureHeight, line.nTop + line.nHeight + nPadY);
    return boxCreate(l, t, r - l, b - t);
}

std::wstring LineText(const char* pszUtf8) {
    std::wstring text = platform::Utf8ToWide(pszUtf8 ? pszUtf8 : "");
    for (wchar_t& c : text)
        if (c == L'\n' || c == L'\f') c = L' ';
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    text = text.substr(first, text.find_last_not_of(L' ') - first + 1);
    return RemoveSpacesBetweenCjk(text);
}

// Paints the rules that cross the whole of a line's picture (8-bit grey, light ground)
// with the ground beside them: a table's borders between the cells of a row, the edge of
// a dark panel the line runs into. They cross the ground above and below the text too,
// which no glyph does, and would read as "|" or "1". A rule's pixels are darker than the
// ground within kMaxRuleThickness + 1 pixels across it; a panel's own ground is not.
void EraseRules(Pix* crop) {
    constexpr int kReach = kMaxRuleThickness + 1;
    const int nWidth = pixGetWidth(crop);
    const int nHeight = pixGetHeight(crop);
    l_uint32* pData = pixGetData(crop);
    const int nWpl = pixGetWpl(crop);
    auto at = [&](int x, int y) { return int(GET_DATA_BYTE(pData + std::ptrdiff_t(y) * nWpl, x)); };
    // The brightest pixel within kReach of (x, y), along x (bAlongX) or along y.
    auto ground = [&](int x, int y, bool bAlongX) {
        int nBrightest = 0;
        for (int d = -kReach; d <= kReach; ++d) {
            const int u = bAlongX ? x + d : x, v = bAlongX ? y : y + d;
            if (u >= 0 && u < nWidth && v >= 0 && v < nHeight)
                nBrightest = std::max(nBrightest, at(u, v));
        }
        return nBrightest;
    };
    std::vector<bool> ruleColumn(std::size_t(nWidth), true), ruleRow(std::size_t(nHeight), true);
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const int nGrey = at(x, y);
            if (ruleColumn[std::size_t(x)] && nGrey + kRuleContrast > ground(x, y, true))
                ruleColumn[std::size_t(x)] = false;
            if (ruleRow[std::size_t(y)] && nGrey + kRuleContrast > ground(x, y, false))
                ruleRow[std::size_t(y)] = false;
        }
    }
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const bool bColumn = ruleColumn[std::size_t(x)];
            if (bColumn || ruleRow[std::size_t(y)])
                SET_DATA_BYTE(pData + std::ptrdiff_t(y) * nWpl, x, ground(x, y, bColumn));
        }
    }
}

// Reads one line of grey at its scale with api; the text, empty when none was found or
// when the recogniser is too unsure of it to call it text.
std::wstring ReadLine(tesseract::TessBaseAPI& api, Pix* grey, const RecognisedLine& line) {
    const int nScale = CTesseractEngine::ScaleForLineHeight(line.nHeight);
    Box* pBox = PaddedBox(line, pixGetWidth(grey), pixGetHeight(grey));
    PixPtr crop(pixClipRectangle(grey, pBox, nullptr));
    boxDestroy(&pBox);
    if (!crop) return {};
    EraseRules(crop.get());
    PixPtr scaled;
    if (nScale > 1) {
        scaled.reset(pixScaleGrayLI(crop.get(), float(nScale), float(nScale)));
        if (!scaled) return {};
    }
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.SetImage(scaled ? scaled.get() : crop.get());
    api.SetSourceResolution(kScreenDpi * nScale);
    std::unique_ptr<char[]> text(api.GetUTF8Text());
    const int nConfidence = api.MeanTextConf();
    api.Clear();
    return nConfidence < kMinLineConfidence ? std::wstring() : LineText(text.get());
}

std::unique_ptr<tesseract::TessBaseAPI> LoadRecogniser() {
    auto pApi = std::make_unique<tesseract::TessBaseAPI>();
    // The data of Debian's tesseract-ocr-* packages, or TESSDATA_PREFIX when it is set.
    if (pApi->Init(nullptr, g_szTesseractLanguages, tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
    // Keep the recogniser's progress chatter off the user's terminal.
    pApi->SetVariable("debug_file", "/dev/null");
    return pApi;
}

}  // namespace

CTesseractEngine& CTesseractEngine::Instance() {
    // Never destroyed: the models stay for the life of the process.
    static CTesseractEngine* const s_pEngine = new CTesseractEngine;
    return *s_pEngine;
}

CTesseractEngine::CTesseractEngine() = default;
CTesseractEngine::~CTesseractEngine() = default;

int CTesseractEngine::ScaleForLineHeight(int nHeight) {
    if (nHeight <= 0) return 2;
    if (nHeight >= kComfortableLineHeight) return 1;
    return std::clamp((kComfortableLineHeight + nHeight - 1) / nHeight, 2, kMaxScale);
}

bool CTesseractEngine::Preload() {
    std::lock_guard lock(m_mutex);
    return LoadLocked();
}

bool CTesseractEngine::LoadLocked() {
    if (m_bTried) return m_pApi != nullptr;
    m_bTried = true;
    m_pApi = LoadRecogniser();
    return m_pApi != nullptr;
}

bool CTesseractEngine::Recognise(const CImage& picture, RecognisedLines& lines,
                                 const std::atomic<bool>* pCancel) {
    lines.clear();
    if (picture.IsNull() || (picture.GetBPP() != 24 && picture.GetBPP() != 32)) return false;
    std::lock_guard lock(m_mutex);
    if (!LoadLocked()) return false;
    // Tesseract would fork OpenMP threads for every step of every line; they only spin
    // while the lines are short, and on a busy machine that costs many times the work
    // itself. Layout and reading run on this thread alone.
    omp_set_max_active_levels(0);
    auto cancelled = [pCancel] { return pCancel && pCancel->load(std::memory_order_relaxed); };

    PixPtr grey = GreyPix(picture);
    if (!grey) return false;
    RecognisedLines found = LayoutLines(*m_pApi, grey.get(), 1);
    if (found.empty() && !cancelled()) {
        // Text too small for the layout analysis to see at 1x.
        PixPtr scaled(pixScaleGrayLI(grey.get(), 2.0f, 2.0f));
        if (scaled) found = LayoutLines(*m_pApi, scaled.get(), 2);
    }

    DropLinesInsideOthers(found);

    for (std::size_t i = 0; i < found.size() && !cancelled(); ++i)
        found[i].strText = ReadLine(*m_pApi, grey.get(), found[i]);
    if (cancelled()) return false;

    for (RecognisedLine& line : found)
        if (!line.strText.empty()) lines.push_back(std::move(line));
    return true;
}
