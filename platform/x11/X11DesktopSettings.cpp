// platform/DesktopSettings.h on X11: XSETTINGS from the settings manager of our screen.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/DesktopSettings.h"
#include "platform/XSettings.h"
#include "platform/x11/X11Connection.h"

namespace platform {
namespace {
constexpr unsigned kDefaultBlinkCycleMs = 1200;
}

unsigned GetCaretBlinkTime() {
    Display* dpy = x11::Dpy();
    if (!dpy) return kDefaultBlinkCycleMs / 2;
    const std::string selection = "_XSETTINGS_S" + std::to_string(x11::ScreenNumber());
    const Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False));
    std::vector<std::uint8_t> data;
    if (owner) {
        const Atom settings = XInternAtom(dpy, "_XSETTINGS_SETTINGS", False);
        x11::ErrorTrap trap;  // the manager may go away meanwhile
        const std::string bytes = x11::ReadTextProperty(owner, settings, settings);
        if (!trap.Failed()) data.assign(bytes.begin(), bytes.end());
    }
    if (auto blink = FindXSettingsInt(data, "Net/CursorBlink"); blink && *blink == 0) return 0;
    const auto cycle = FindXSettingsInt(data, "Net/CursorBlinkTime");
    if (!cycle || *cycle < 100) return kDefaultBlinkCycleMs / 2;
    return unsigned(*cycle) / 2;
}

}  // namespace platform
