/*
 * Cuts the shadow's band into four rectangles and shows one of them in a layered window. Create
 * sets up the window, and Render repaints it from the shared ShadowFrame.
 */
#include "ui/KaShadowDlgStrip.h"

#include "platform/WindowStyle.h"
#include "ui/LayeredFrame.h"

// The corners belong to the top and bottom strips. For 520 x 320 with insets of 10, the top is (0,
// 0, 520, 10) and the left (0, 10, 10, 310).
RECT ShadowStripRect(ShadowSide side, int width, int height, int insetX, int insetY) {
    RECT r{};
    switch (side) {
        case kShadowTop:
            r = RECT{0, 0, width, insetY};
            break;
        case kShadowBottom:
            r = RECT{0, height - insetY, width, height};
            break;
        case kShadowLeft:
            r = RECT{0, insetY, insetX, height - insetY};
            break;
        case kShadowRight:
            r = RECT{width - insetX, insetY, width, height - insetY};
            break;
        case kShadowSides:
            break;
    }
    return IsRectEmpty(r) ? RECT{} : r;
}

bool CKaShadowStrip::Create(const RECT& rect, const platform::CWnd* owner) {
    if (IsWindow()) return true;
    if (!CreateWnd(platform::WindowKind::Layered, rect, L"")) return false;
    platform::WindowStyle style;
    style.takesFocus = false;
    style.clickThrough = true;  // clicks reach what lies below
    style.skipTaskbar = true;
    platform::SetWindowStyle(*this, style);
    if (owner) platform::SetOwnerWindow(*this, owner);
    return true;
}

void CKaShadowStrip::Render(const ShadowFrame& frame, bool show, POINT origin, int width,
                            int height) {
    LayeredFrame layered;
    if (!BeginLayeredFrame(*this, layered, width, height)) return;
    // When show is false the fresh frame is still sent, which replaces the old picture with
    // transparency.
    if (show) frame.DrawShadowFrame(layered.image, origin.x, origin.y);
    UpdateLayeredFrame(layered);
}
