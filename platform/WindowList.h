// The desktop's windows as the window-rectangle detection sees them: every top-level
// window with its child windows, front to back, in virtual-screen coordinates. Stands in for
// EnumWindows, EnumChildWindows and the window state queries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct NativeWindow {
    std::uint64_t handle = 0;  // the native window (the client window, not its frame)
    // Virtual-screen coordinates, right and bottom exclusive (GetWindowRect). A top-level window's
    // rectangle includes the window manager's frame and leaves out an invisible
    // client-side shadow margin.
    RECT rect{};
    // Top-level windows: the client area (the toolkit's own window, without the window
    // manager's frame) and the process that says it owns the window (0 when unknown).
    RECT client{};
    std::uint32_t pid = 0;
    // Top-level windows: virtual-screen pixels per unit of the coordinates the application
    // uses for its own window (Wayland's logical units, which the outputs' scale
    // multiplies); 1 on X11.
    int unitScale = 1;
    // Top-level windows, where the window system tells it: the title (UTF-8), which tells
    // apart the windows of one application that are all placed at the same origin.
    std::string title;
    bool visible = true;
    bool minimised = false;
    // Front to back (the topmost child first); their children follow the same rule.
    std::vector<NativeWindow> children;
};

// The top-level windows of the current desktop that the user could see, front to back
// (the topmost first), with their visible child windows. Windows of this program are left
// out. Empty without a display, and always where the window system tells no client about
// the others' windows (BackendCapabilities::windowList is false).
std::vector<NativeWindow> ListDesktopWindows();

}  // namespace platform
