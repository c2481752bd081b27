// Pictures of text for the recognition tests and benchmarks, drawn with the program's own
// text functions as a screen would show them: one line per entry, left-aligned, on a
// plain ground, with the box each line's text was drawn in.
#pragma once

#include <string>
#include <vector>

#include "annotation/CImage.h"

struct PictureLine {
    std::wstring strText;
    int nFontHeight = 16;  // cell height in pixels
};

struct DrawnLine {
    std::wstring strText;
    RECT rcInk{};  // the laid-out text's box: left, top, left + width, top + cell height
};

// A 32-bit opaque picture of width x height in background colour with the lines drawn in
// text colour from (nMargin, nMargin) down, nGap pixels between lines. Lines that do not
// fit are left out of the picture and of drawn.
CImage DrawTextPicture(int nWidth, int nHeight, COLORREF crBackground, COLORREF crText,
                       const std::vector<PictureLine>& lines, std::vector<DrawnLine>& drawn,
                       int nMargin = 20, int nGap = 14);
