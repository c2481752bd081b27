/*
 * Lays out text lines from top to bottom on a plain picture and records where each one went. A
 * line is measured with its own font first, and the same box then serves for drawing and for the
 * caller's record, so both agree.
 */
#include "tests/recognition/TextPicture.h"

#include "annotation/ImageCreate.h"
#include "ui/TextAlpha.h"
#include "ui/TextMeasure.h"
#include "ui/UiFont.h"

CImage DrawTextPicture(int nWidth, int nHeight, COLORREF crBackground, COLORREF crText,
                       const std::vector<PictureLine>& lines, std::vector<DrawnLine>& drawn,
                       int nMargin, int nGap) {
    CImage picture;
    CreateSolid(picture, nWidth, nHeight, crBackground, 255);
    drawn.clear();
    int y = nMargin;
    for (const PictureLine& line : lines) {
        CFont font;
        CreateUiFont(font, line.nFontHeight, L"微软雅黑");
        const int nTextWidth = MeasureTextWidth(line.strText, &font);
        // Stops at the first line that does not fit, even if a later one would, so drawn always
        // matches the beginning of lines.
        if (y + line.nFontHeight > nHeight - nMargin || nMargin + nTextWidth > nWidth) break;
        const RECT box{nMargin, y, nMargin + nTextWidth, y + line.nFontHeight};
        DrawTextAlpha(picture, line.strText.c_str(), box.left, box.top, box.right, box.bottom,
                      &font, crText, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        drawn.push_back({line.strText, box});
        y = box.bottom + nGap;
    }
    return picture;
}
