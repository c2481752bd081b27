// The window-manager side of WindowStyle and owned windows (platform/WindowStyle.h).
// Private to platform/x11.
#pragma once

namespace platform::x11 {

struct WindowImpl;

// Writes the style's properties on impl's native window, which is not mapped yet; also
// points the windows owned by this one at it again (it may be a new native window).
void ApplyWindowStyle(WindowImpl& impl);
// The server mapped impl's window: focus it when it was shown activated, take the pointer
// for a window that holds it.
void OnWindowMapped(WindowImpl& impl);
// Raises an overlay to the top, yet below the program's notices (hidesOnInput), which
// stay readable; nothing moves when the order is right already.
void RaiseUnderNotices(WindowImpl& overlay);

}  // namespace platform::x11
