// The controls an application draws inside its own window, as the desktop's accessibility
// service describes them. Toolkits that draw their buttons and fields without child windows
// (GTK, Qt, Chromium ...) tell that service where each control is.
//
// Blocking: call it from a worker thread only, one call at a time per process (it waits
// for an earlier call still running). It returns within about the query's time limit
// plus one call's timeout, also for an application that hangs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

// Places are in the units the application uses for itself: screen pixels on X11, the
// compositor's logical units on Wayland.
struct AccessibleWindowQuery {
    std::uint32_t pid = 0;  // the process that owns the window
    RECT client{};          // the window's client area on the screen
    POINT pointer{};        // the controls under it are visited first
    // The window's title, where known: of an application's windows, those of this name are
    // preferred (on Wayland they all report the same origin, and often the same size).
    std::string title;
    int timeLimitMs = 150;
    int nodeLimit = 4000;
};

struct AccessibleWindow {
    // The application's window that matches the query's client area, as the application
    // reports it: in screen coordinates, or relative to the window for toolkits that do
    // not know where their window is. Empty when no window of that process answered.
    RECT frame{};
    // Its visible controls in the same coordinates as frame (right and bottom
    // exclusive); the branch under the pointer is visited first, so the limits cut off
    // the controls farthest from it.
    std::vector<RECT> components;
};

AccessibleWindow ListAccessibleComponents(const AccessibleWindowQuery& query);

}  // namespace platform
