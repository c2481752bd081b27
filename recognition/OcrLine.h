// OcrLine: one recognised line as the result window shows it: its text, its box in
// picture pixels, the font fitted to the box, and the two rounded backgrounds drawn while
// it is hovered or selected. Lines are made and laid out on the UI thread (the text
// engine is the UI thread's) from the RecognisedLine records the worker hands over.
#pragma once

#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "ui/StraightImage.h"

class COcrViewDlg;  // the result window

class OcrLine {
public:
    OcrLine() = default;
    // Copies every field; the images are rebuilt for the box when the source had them.
    OcrLine(const OcrLine& other);
    OcrLine& operator=(const OcrLine& other);
    OcrLine(OcrLine&&) = default;
    OcrLine& operator=(OcrLine&&) = default;
    ~OcrLine() = default;

    // Places the line: owner, text and the box (left, top, left + width, top + height),
    // builds the two backgrounds for style 1, and chooses the font height:
    //   - height >= 2 * width (vertical text): no fitting, the font as high as the box is wide;
    //   - height <= m_nMinFontHeight: m_nMinFontHeight;
    //   - translated lines: the box height;
    //   - otherwise the largest height from the box height down whose text is narrower than
    //     the box, but never below m_nMinFontHeight.
    void Layout(COcrViewDlg* pOwner, const std::wstring& strText, int nLeft, int nTop, int nWidth,
                int nHeight, int nStyle);

    std::wstring m_strText;
    RECT m_rcBox{};
    COcrViewDlg* m_pOwner = nullptr;
    bool m_bSelected = false;
    bool m_bHover = false;
    bool m_bDirty = false;
    std::unique_ptr<CStraightImage> m_pHoverImage;   // dark grey rounded box, or null
    std::unique_ptr<CStraightImage> m_pSelectImage;  // crimson rounded box, or null
    std::wstring m_strFontFace = L"微软雅黑";
    int m_nFontHeight = 17;
    int m_nMinFontHeight = 17;
    bool m_bAutoFit = true;
    COLORREF m_crSelect = 0x371DE6;
    COLORREF m_crHover = 0x333333;
    bool m_bTranslated = false;
    int m_nStyle = 1;

private:
    void BuildImages();
    void CopyFields(const OcrLine& other);
};

// The font-height rule of Layout on its own: measure(h) is the width of the text at font
// height h. Returns the chosen height; *pAutoFit becomes false for vertical text.
int FitFontHeight(int nWidth, int nHeight, int nMinHeight, bool bTranslated, bool* pAutoFit,
                  int (*measure)(const void* pContext, int nHeight), const void* pContext);
