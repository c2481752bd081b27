// One side of a CKaShadowDlg: a click-through layered window that shows the part of the
// shadow picture falling on it. The shadow is only a band of width s around its owner, so
// it is shown by four such strips (top and bottom s high across the whole width, left and
// right s wide between them) instead of one window of the owner's size plus the band:
// the memory of a shadow, in the program and in the display server, follows the band,
// not the owner's area.
#pragma once

#include "platform/Wnd.h"
#include "ui/ShadowFrame.h"

enum ShadowSide { kShadowTop, kShadowBottom, kShadowLeft, kShadowRight, kShadowSides };

// Where side lies within a shadow of width x height whose band is insetX wide on the
// left and right and insetY high at the top and bottom (the shadow's own coordinates).
// Empty when the side has no pixels.
RECT ShadowStripRect(ShadowSide side, int width, int height, int insetX, int insetY);

class CKaShadowStrip : public platform::CWnd {
public:
    // Hidden until shown; rect in screen coordinates. Never takes the focus or the pointer,
    // has no taskbar entry, and stays just above owner.
    bool Create(const RECT& rect, const platform::CWnd* owner);
    // Shows the part of frame's picture at origin (shadow coordinates) of size width x
    // height, or nothing (fully transparent) when show is false.
    void Render(const ShadowFrame& frame, bool show, POINT origin, int width, int height);
};
