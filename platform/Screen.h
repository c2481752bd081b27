// What the display reports about its screens: the virtual screen (all monitors), the
// monitors, the work area, the desktop's DPI setting, and a grab of the screen's pixels.
//
// Virtual-screen coordinates (Win32's screen coordinates) are those every window, pointer
// and monitor position of the program is given in: one unit is one pixel of the grab,
// and the origin is where the window system puts it (GetVirtualScreenRect's left and
// top, (0, 0) on X11, negative where a monitor lies left of or above the primary one).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Dib.h"
#include "platform/WinTypes.h"

namespace platform {

struct MonitorInfo {
    std::string name;
    RECT rect;        // virtual-screen coordinates, right/bottom exclusive
    int widthMm = 0;  // physical width; 0 when the output does not report one
    bool primary = false;
};

// The virtual screen: a rectangle holding every monitor (on X11 the root window, which
// may also hold parts that no monitor shows).
RECT GetVirtualScreenRect();
// Active monitors; the primary one first. Never empty: without monitor information the
// whole screen is one monitor.
std::vector<MonitorInfo> GetMonitors();
// The desktop's work area (the primary monitor less panels).
RECT GetWorkArea();
// The work area a window opened at point must keep inside: where a window is shown on one
// monitor alone (on Wayland, one output), that monitor's part of the screen; elsewhere
// GetWorkArea.
RECT GetWorkAreaAt(POINT point);
// The DPI the desktop sets for scaling (Xft.dpi on X11); 0 when not set.
double GetDesktopDpi();

// A compositing manager draws the screen: windows then show only what they painted
// themselves, never what lay below them.
bool IsCompositorRunning();

// Copies the screen's pixels inside source (virtual-screen coordinates) into dib, whose
// size must be that of source, and returns once all of them are there: the caller gets a
// whole frozen picture at once. Every alpha byte is 255 afterwards. False when the display
// refuses. The display may deliver the picture in parts and out of order (one part per
// output, each as the compositor finishes it, on Wayland): the backend then waits for
// every part, reading its own events meanwhile, and leaves the parts no output covers as
// they were. On X11 the root is copied in one go.
// whileWaiting (when set) runs exactly once, while the server copies the pixels, so that
// work not needing them costs no time of its own. onceAsked (when set) runs once, as soon
// as the display has been asked for every pixel, where it copies them in the order of the
// requests (X11): whatever onceAsked draws on the screen is not in the picture. Elsewhere
// it does not run.
bool GrabScreen(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting = {},
                const std::function<void()>& onceAsked = {});

}  // namespace platform
