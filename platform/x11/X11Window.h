// The native side of a CWnd. Private to platform/x11.
#pragma once

#include <X11/Xlib.h>

#include "platform/WindowRegistry.h"
#include "platform/Wnd.h"

namespace platform {

struct WindowImpl {
    CWnd* owner = nullptr;
    Window xid = 0;
    WindowKind kind = WindowKind::Hidden;
    XIC inputContext = nullptr;
    GC gc = nullptr;
    const CDib* frame = nullptr;
    RECT rect{};  // root coordinates, as last requested or reported

    bool shown = false;     // the program wants it mapped
    bool viewable = false;  // the server reported it mapped
    bool iconic = false;

    // Overlay focus and grabs.
    bool wantGrab = false;
    bool grabbed = false;
    int grabAttempts = 0;
    bool activeReported = false;

    // Double-click detection for the left button.
    Time lastPressTime = 0;
    POINT lastPressPoint{};
    bool lastPressWasDouble = false;
};

namespace x11 {
// Take focus and grabs for an overlay; retries on a timer until it works or gives up.
void TryGrab(WindowImpl& impl);
void ReportActivation(WindowImpl& impl, bool active);
void PaintFrame(WindowImpl& impl, const RECT& area);
constexpr std::uintptr_t kGrabRetryTimer = kBackendTimerBase + 1;
}  // namespace x11

}  // namespace platform
