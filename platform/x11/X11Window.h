// The native side of a CWnd. Private to platform/x11.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/Backend.h"
#include "platform/Dib.h"
#include "platform/DoubleClick.h"

#include "platform/WindowRegistry.h"
#include "platform/WindowStyle.h"
#include "platform/Wnd.h"

namespace platform::x11 {

struct WindowImpl final : WindowNative {
    // The native side of window; null before it is created and after it is destroyed.
    // Every window's native side is this backend's while it serves the process.
    static WindowImpl* Of(const CWnd& window) {
        return static_cast<WindowImpl*>(WindowNative::Of(window));
    }

    CWnd* owner = nullptr;
    Window xid = 0;
    WindowKind kind = WindowKind::Hidden;
    // The window's pixel format: the root's, or a 32-bit ARGB visual for layered windows
    // while a compositor runs.
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool argb = false;
    // Layered windows keep their last frame: premultiplied as given, and (without a
    // compositor) the straight colours shown inside the shape.
    std::unique_ptr<CDib> layeredFrame;
    std::unique_ptr<CDib> shapedFrame;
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
    int grabAttempts = 0;  // retry steps so far
    bool grabRetryPending = false;
    bool activeReported = false;
    // Requests the window manager has still to answer since the overlay came back from
    // another program's dialog; meanwhile a focus it moves away is taken back
    // (X11OverlayStep.cpp).
    int windowManagerSyncs = 0;

    // Role, focus, pointer and owner (X11WindowStyle.cpp).
    WindowStyle style;
    WindowHandle ownerWindow = 0;  // the window this one stays just above; 0 none
    bool focusOnMap = false;       // shown activated before the server mapped it
    bool pointerHeld = false;      // holds the pointer (style.holdsPointer) while mapped
    Window ownerTopLevel = 0;      // the owner's frame, for a window stacked by the program
    Window ownerTopLevelOf = 0;    // the owner's window that frame holds

    // Exposed areas gathered until the last event of a burst, then repainted together.
    std::vector<RECT> exposed;

    // Double-click detection for the left button.
    DoubleClickTracker clicks;
};

// Makes impl's X window (again, for a layered window whose compositor came or went).
bool CreateNativeWindow(WindowImpl& impl, const RECT& rect);
void DestroyNativeWindow(WindowImpl& impl);
// Gives the window an input context of the input method, once there is one.
void CreateInputContext(WindowImpl& impl);
// Re-creates every layered window whose pixel format no longer fits the compositor state.
void OnCompositorChanged();
// Take focus and grabs for an overlay; retries on a timer, kGrabRetryMs apart, until it
// works or kGrabAttempts steps have failed. retryStep: called by that timer.
void TryGrab(WindowImpl& impl, bool retryStep = false);
void ReportActivation(WindowImpl& impl, bool active);
// A focus loss of an overlay back from a dialog, while the window manager may still be
// dealing with the dialog's going: the focus is taken back. False for any other loss.
bool TakeFocusBack(WindowImpl& impl);
void PaintFrame(WindowImpl& impl, std::span<const RECT> areas);
constexpr std::uintptr_t kGrabRetryTimer = kBackendTimerBase + 1;

}  // namespace platform::x11
