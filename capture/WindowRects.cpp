#include "capture/WindowRects.h"

// Until the desktop's windows are read, only the whole virtual screen is offered.
std::vector<WindowRectEntry> CollectWindowRects(const RECT& rcScreen) {
    WindowRectEntry screen;
    screen.rc = RECT{0, 0, rcScreen.right - rcScreen.left - 1, rcScreen.bottom - rcScreen.top - 1};
    return {screen};
}

RECT PickWindowRect(const std::vector<WindowRectEntry>& rects, POINT p) {
    RECT best = rects.front().rc;
    for (std::size_t i = rects.size() - 1; i >= 1; --i) {
        const RECT& r = rects[i].rc;
        if (PtInRect(r, p) && RectWidth(r) <= RectWidth(best) && RectHeight(r) <= RectHeight(best))
            best = r;
    }
    return best;
}
