// The desktop's windows as the window-rectangle detection sees them: every top-level
// window with its child windows, front to back, in virtual-screen coordinates. Stands in for
// EnumWindows, EnumChildWindows and the window state queries.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct NativeWindow {
    std::uint64_t handle = 0;  // the native window (the client window, not its frame)
    // Virtual-screen coordinates, right and bottom exclusive (GetWindowRect). A top-level window's
    // rectangle includes the window manager's frame and leaves out an invisible
    // client-side shadow margin.
    RECT rect{};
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
