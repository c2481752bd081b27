// The desktop's XSETTINGS on X11: the raw _XSETTINGS_SETTINGS property of our screen's
// settings manager, for the parser in XSettings.h.
#pragma once

#include <string>

namespace platform::x11 {

// Empty when no settings manager runs (or it went away while being read).
std::string ReadDesktopXSettings();

}  // namespace platform::x11
