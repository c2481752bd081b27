/*
 * Shifts points between client and virtual-screen coordinates by the window's current top-left
 * corner, read anew each call.
 */
#include "platform/Pointer.h"

#include "platform/Wnd.h"

namespace platform {

POINT ClientToScreen(const CWnd& window, POINT pt) {
    RECT r = window.GetWindowRect();
    return POINT{pt.x + r.left, pt.y + r.top};
}

POINT ScreenToClient(const CWnd& window, POINT pt) {
    RECT r = window.GetWindowRect();
    return POINT{pt.x - r.left, pt.y - r.top};
}

}  // namespace platform
