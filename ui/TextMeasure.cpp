/*
 * Measures text for layout by passing the string and the font's LogFont to the platform's text
 * measuring, as one line or as a block within a rectangle's width.
 */
#include "ui/TextMeasure.h"

#include "platform/TextRaster.h"

int MeasureTextWidth(const std::wstring& text, const CFont* font) {
    return text.empty() ? 0 : platform::MeasureTextExtent(text, LogFontOf(font)).cx;
}

int CalcTextRect(RECT& rect, const std::wstring& text, const CFont* font, UINT format) {
    const SIZE size =
        platform::MeasureTextBlock(text, LogFontOf(font), RectWidth(rect), format | DT_CALCRECT);
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    return size.cy;
}
