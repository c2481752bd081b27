/*
 * Pure integer geometry for the recognition result window; nothing here draws or touches a window.
 * The status box is worked out from the outside in: first the whole box, then the white panel
 * inside its frame edge, then the text, and last the icon, which is centred vertically in the
 * panel whichever form the box took.
 */
#include "recognition/OcrViewLayout.h"

#include <algorithm>

#include "kacommon/DpiScale.h"

SIZE OcrWindowSize(int nPictureWidth, int nPictureHeight) {
    return SIZE{std::max(nPictureWidth, ScaleByDpi(160)), std::max(nPictureHeight, ScaleByDpi(90))};
}

int OcrCloseButtonX(int nWindowX, int nWindowWidth, int nButton, int nScreenWidth) {
    // On a screen 1920 wide, a 160 pixel window at x 1763 gives 1919 and keeps the right corner;
    // at 1764 it gives 1920 and the button goes to 0.
    return nWindowX - 4 + nWindowWidth < nScreenWidth ? nWindowWidth - nButton : 0;
}

namespace {

RECT Shrunk(const RECT& r, int e) {
    return RECT{r.left + e, r.top + e, r.right - e, r.bottom - e};
}

RECT IconSquare(const RECT& inner, int e, int i) {
    const int nTop = (inner.top + inner.bottom - i) / 2;
    return RECT{inner.left + e, nTop, inner.left + e + i, nTop + i};
}

}  // namespace

OcrStatusLayout LayoutOcrStatus(int nWindowWidth, int nWindowHeight, const OcrStatusText& text,
                                int e, int pad, int gap, int i, int h) {
    OcrStatusLayout layout;
    const int h2 = nWindowHeight / 2;
    const int nNeed = 2 * (pad + e) + text.nWidth + e + i;
    if (nNeed <= nWindowWidth) {
        const int x0 = (nWindowWidth - nNeed) / 2;
        layout.rcStatus = RECT{x0, h2 - h / 2, x0 + nNeed, h2 + h / 2};
        layout.rcStatusInner = Shrunk(layout.rcStatus, e);
        layout.rcStatusText = layout.rcStatusInner;
        layout.rcStatusText.left += e + pad + i;
        layout.rcStatusText.right -= pad;
        layout.bSingleLine = true;
    } else {
        const int nWrapWidth = nWindowWidth - 2 * (pad + e) - e - i;
        int nLineWidth = nWrapWidth;
        const int th =
            text.wrappedHeight ? text.wrappedHeight(text.pContext, nWrapWidth, &nLineWidth) : 0;
        // Halving an odd th loses a pixel, which th % 2 gives back at the bottom: th 31, gap 5 and
        // e 3 make v 23 and a box 47 high, that is 31 + 2 * 8.
        const int v = th / 2 + gap + e;
        layout.rcStatus = RECT{0, h2 - v, nWindowWidth, h2 + v + th % 2};
        layout.rcStatusInner = Shrunk(layout.rcStatus, e);
        const int nLeft = layout.rcStatusInner.left + e + pad + i;
        const int nTop = layout.rcStatusInner.top + gap;
        layout.rcStatusText = RECT{nLeft, nTop, nLeft + nLineWidth, nTop + th};
        layout.bSingleLine = false;
    }
    layout.rcStatusIcon = IconSquare(layout.rcStatusInner, e, i);
    return layout;
}
