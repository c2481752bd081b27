// Implements the overlay's step back of WaylandBackend.h: while another program's dialog
// (the save dialog) is shown, the overlay's surfaces go to the bottom layer, below every
// window, without the keyboard; they come back to the overlay layer, taking the keyboard
// again, once it has gone.
#include "platform/wayland/WaylandBackend.h"

namespace platform::wayland {

namespace {

WlWindow* ShownOverlayOf(CWnd& window) {
    auto* native = static_cast<WlWindow*>(WindowNative::Of(window));
    return native && native->kind == WindowKind::Overlay && native->shown && native->overlay
               ? native
               : nullptr;
}

}  // namespace

void WaylandBackend::StepBackOverlay(CWnd& overlay) {
    if (WlWindow* native = ShownOverlayOf(overlay)) native->overlay->StepBehindWindows(true);
}

void WaylandBackend::BringBackOverlay(CWnd& overlay) {
    if (WlWindow* native = ShownOverlayOf(overlay)) native->overlay->StepBehindWindows(false);
}

}  // namespace platform::wayland
