// Double clicks as the desktop defines them: a second press of the left button within
// the desktop's double-click time and distance of the first. The desktop publishes both
// among its settings (on X11 through XSETTINGS: Net/DoubleClickTime,
// Net/DoubleClickDistance); without them the GTK defaults hold.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform {

struct DoubleClickSettings {
    std::uint32_t timeMs = 400;
    int distance = 5;  // pixels, in x and in y
};

// Tells the presses of one window apart; a press that completes a double click does not
// start another one, so a third quick press is a single press again.
class DoubleClickTracker {
public:
    // timeMs: the event's server time (wraps like GetTickCount). True when this press is
    // the second of a double click.
    bool OnPress(std::uint32_t timeMs, POINT pt, const DoubleClickSettings& settings);
    // The press sequence breaks (another button, the window left): the next press is a
    // first press.
    void Reset() { m_bHavePress = false; }

private:
    bool m_bHavePress = false;
    bool m_bLastWasDouble = false;
    std::uint32_t m_nLastTime = 0;
    POINT m_ptLast{};
};

// The double-click settings out of the desktop's integer settings (by their XSETTINGS
// names); the defaults for what they lack.
DoubleClickSettings DoubleClickSettingsFrom(const std::map<std::string, int>& settings);

}  // namespace platform
