/*
 * Turns a recognised line into something the result window can draw: a box, a font height that
 * suits it and two coloured backgrounds. Layout stores the geometry, has BuildImages make the
 * backgrounds, then asks FitFontHeight for the height, with MeasureAtHeight supplying real text
 * widths. Copying goes through CopyFields, which builds new images because the originals belong to
 * the source line.
 */
#include "recognition/OcrLine.h"

#include "annotation/ImageColour.h"
#include "annotation/RoundRectMask.h"
#include "kacommon/DpiScale.h"
#include "ui/TextMeasure.h"
#include "ui/UiFont.h"

namespace {

// Borrows the line's text and face name, so it must not outlive the FitFontHeight call it is made
// for.
struct MeasureContext {
    const std::wstring* pText;
    const std::wstring* pFace;
};

int MeasureAtHeight(const void* pContext, int nHeight) {
    const auto* p = static_cast<const MeasureContext*>(pContext);
    CFont font;
    CreateUiFont(font, nHeight, *p->pFace);
    return MeasureTextWidth(*p->pText, &font);
}

}  // namespace

int FitFontHeight(int nWidth, int nHeight, int nMinHeight, bool bTranslated, bool* pAutoFit,
                  int (*measure)(const void* pContext, int nHeight), const void* pContext) {
    // Tested first, so vertical text may end up below nMinHeight: a box 12 wide and 40 high gets
    // height 12 even when the minimum is 17. The other paths leave *pAutoFit as it was.
    if (nHeight >= 2 * nWidth) {
        *pAutoFit = false;
        return nWidth;
    }
    if (nHeight <= nMinHeight) return nMinHeight;
    if (bTranslated) return nHeight;
    int h = nHeight;
    for (;; --h) {
        // The second test ends the search at the minimum, fitting or not. With a minimum of 17, h
        // = 17 stops because 16 would be too small, and 17 is returned even if the text is still
        // too wide.
        if (measure(pContext, h) < nWidth || h - 1 < nMinHeight) break;
    }
    return h;
}

OcrLine::OcrLine(const OcrLine& other) {
    CopyFields(other);
}

OcrLine& OcrLine::operator=(const OcrLine& other) {
    if (this != &other) CopyFields(other);
    return *this;
}

void OcrLine::CopyFields(const OcrLine& other) {
    m_strText = other.m_strText;
    m_rcBox = other.m_rcBox;
    m_pOwner = other.m_pOwner;
    m_bSelected = other.m_bSelected;
    m_bHover = other.m_bHover;
    m_bDirty = other.m_bDirty;
    m_strFontFace = other.m_strFontFace;
    m_nFontHeight = other.m_nFontHeight;
    m_nMinFontHeight = other.m_nMinFontHeight;
    m_bAutoFit = other.m_bAutoFit;
    m_crSelect = other.m_crSelect;
    m_crHover = other.m_crHover;
    m_bTranslated = other.m_bTranslated;
    m_nStyle = other.m_nStyle;
    m_pHoverImage.reset();
    m_pSelectImage.reset();
    // Comes last because BuildImages reads the box, style and colours copied above.
    if (other.m_pHoverImage || other.m_pSelectImage) BuildImages();
}

void OcrLine::BuildImages() {
    m_pHoverImage.reset();
    m_pSelectImage.reset();
    if (m_nStyle != 1) return;
    const int nWidth = RectWidth(m_rcBox);
    const int nHeight = RectHeight(m_rcBox);
    if (nWidth <= 0 || nHeight <= 0) return;
    CImage mask;
    CreateRoundRectMask(mask, nWidth, nHeight, ScaleByDpi(5), 0.15);
    if (mask.IsNull()) return;
    SetPeakAlpha(mask, 200);
    Colorize(mask, m_crHover, false);
    // One mask serves both pictures, so the hover image has to be taken before the mask is
    // recoloured for the selection.
    m_pHoverImage = ToGdiplusImage(mask);
    Colorize(mask, m_crSelect, false);
    m_pSelectImage = ToGdiplusImage(mask);
}

void OcrLine::Layout(COcrViewDlg* pOwner, const std::wstring& strText, int nLeft, int nTop,
                     int nWidth, int nHeight, int nStyle) {
    m_pOwner = pOwner;
    m_strText = strText;
    m_rcBox = RECT{nLeft, nTop, nLeft + nWidth, nTop + nHeight};
    m_nStyle = nStyle;
    BuildImages();
    const MeasureContext context{&m_strText, &m_strFontFace};
    m_nFontHeight = FitFontHeight(nWidth, nHeight, m_nMinFontHeight, m_bTranslated, &m_bAutoFit,
                                  MeasureAtHeight, &context);
}
