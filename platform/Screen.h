// What the display reports about its screens: the root (virtual screen) rectangle, the
// monitors, the work area, the desktop's DPI setting, and a grab of the root's pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dib.h"
#include "platform/WinTypes.h"

namespace platform {

struct MonitorInfo {
    std::string name;
    RECT rect;        // root coordinates, right/bottom exclusive
    int widthMm = 0;  // physical width; 0 when the output does not report one
    bool primary = false;
};

// The whole root window: the virtual screen. Its origin is (0, 0) on X11.
RECT GetVirtualScreenRect();
// Active monitors; the primary one first. Never empty: without monitor information the
// whole screen is one monitor.
std::vector<MonitorInfo> GetMonitors();
// The desktop's work area (the primary monitor less panels), from _NET_WORKAREA.
RECT GetWorkArea();
// The Xft.dpi resource the desktop sets for scaling; 0 when not set.
double GetDesktopDpi();

// A compositing manager draws the screen: windows then show only what they painted
// themselves, never what lay below them.
bool IsCompositorRunning();

// A grabbed screen kept by the display server itself, for pixels that are wanted again
// after the dib they were grabbed into has been drawn over. Made by GrabScreen.
class KeptScreen {
public:
    virtual ~KeptScreen() = default;
    // The kept pixels into dib (of the grab's size) as GrabScreen gave them. False when
    // the display refuses.
    virtual bool Restore(CDib& dib) const = 0;
};

// Copy the root's pixels inside source (root coordinates) into dib, whose size must be
// that of source. Every alpha byte is 255 afterwards. False when the display refuses.
// whileWaiting (when set) runs exactly once, while the server copies the pixels into a
// shared dib, so that work not needing them costs no time of its own. With keep, the
// server also keeps a copy where it can (*keep stays null where it cannot): it copies the
// screen first and the grab reads that copy, so onceKept (when set) runs as soon as the
// copy is asked for, and whatever it draws on the screen is in neither. onceKept does not
// run where no copy can be kept.
bool GrabScreen(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting = {},
                std::unique_ptr<KeptScreen>* keep = nullptr,
                const std::function<void()>& onceKept = {});

}  // namespace platform
