// platform/DesktopSettings.h on X11: XSETTINGS from the settings manager of our screen.
#include "platform/x11/X11DesktopSettings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/DesktopSettings.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XSettings.h"

namespace platform::x11 {
namespace {
// A cycle is one on phase plus one off phase, while callers get the length of a single phase: 1200
// here becomes 600.
constexpr unsigned kDefaultBlinkCycleMs = 1200;
}

unsigned X11Backend::GetCaretBlinkTime() {
    const std::string bytes = Dpy() ? ReadDesktopXSettings() : std::string();
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    // Only a setting that is present and 0 turns blinking off; an absent one falls through to the
    // time.
    if (auto blink = FindXSettingsInt(data, "Net/CursorBlink"); blink && *blink == 0) return 0;
    const auto cycle = FindXSettingsInt(data, "Net/CursorBlinkTime");
    // Negative values end here too, before the unsigned cast below. A cycle of 1000 returns 500;
    // 99 returns 600.
    if (!cycle || *cycle < 100) return kDefaultBlinkCycleMs / 2;
    return unsigned(*cycle) / 2;
}

std::string ReadDesktopXSettings() {
    Window owner = XGetSelectionOwner(Dpy(), AtomsOf().xsettingsScreen);
    if (owner == None) return {};
    ErrorTrap trap;  // the manager may go away meanwhile
    std::string data =
        ReadTextProperty(owner, AtomsOf().xsettingsSettings, AtomsOf().xsettingsSettings);
    // Checked after the read, so that an error during it discards whatever was returned.
    return trap.Failed() ? std::string() : data;
}

}  // namespace platform::x11
