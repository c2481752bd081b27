// The geometry of the recognition result window, apart from any window: its size for a
// picture, where its close button goes, and the status box in its middle.
#pragma once

#include "platform/WinTypes.h"

// Window size for a picture: the picture's size, but at least ScaleByDpi(160) x
// ScaleByDpi(90), so the status box and the close button always fit.
SIZE OcrWindowSize(int nPictureWidth, int nPictureHeight);

// Left edge of the close button (nButton pixels square, along the top edge): the top-right
// corner, unless the window reaches 4 pixels or more past the primary screen's right edge
// (nWindowX - 4 + nWindowWidth >= nScreenWidth), as a small region near the edge enlarged
// to the minimum width does; then the top-left corner, where it can still be seen and
// clicked.
int OcrCloseButtonX(int nWindowX, int nWindowWidth, int nButton, int nScreenWidth);

struct OcrStatusLayout {
    RECT rcStatus{};       // the whole box, glow included
    RECT rcStatusInner{};  // the white panel inside the glow
    RECT rcStatusText{};
    RECT rcStatusIcon{};
    bool bSingleLine = true;
};

// Measures of the status text the layout needs, in the status font.
struct OcrStatusText {
    int nWidth = 0;  // width of the text on one line
    // Height of the text wrapped at a width, and the width of its widest wrapped line.
    int (*wrappedHeight)(const void* pContext, int nWrapWidth, int* pLineWidth) = nullptr;
    const void* pContext = nullptr;
};

// Lays the status box out in a window nWindowWidth x nWindowHeight, with the frame edge e,
// padding pad, gap, icon edge i and one-line height h (ScaleKeepParity(46)):
//   one line when 2 (pad + e) + text width + e + i <= window width: a box that wide,
//   centred, h high; otherwise a box across the whole window as high as the wrapped text
//   (wrapped at window width - 2 (pad + e) - e - i) plus gap and frame above and below.
OcrStatusLayout LayoutOcrStatus(int nWindowWidth, int nWindowHeight, const OcrStatusText& text,
                                int e, int pad, int gap, int i, int h);
