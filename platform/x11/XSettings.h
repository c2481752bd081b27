// The XSETTINGS format (freedesktop.org): the desktop's settings, such as the caret's
// blink rate, as the settings manager publishes them in the _XSETTINGS_SETTINGS property
// of the owner of the _XSETTINGS_S<screen> selection. Only the bytes are read here, so
// the parser is tested without a display.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::x11 {

// The integer settings of an _XSETTINGS_SETTINGS property (strings and colours are
// skipped). Empty when the data is malformed.
std::map<std::string, int> ParseXSettingsIntegers(std::string_view data);

// The integer setting called name ("Net/CursorBlinkTime"); nothing when the data has
// no such integer or is malformed.
std::optional<std::int32_t> FindXSettingsInt(const std::vector<std::uint8_t>& data,
                                             std::string_view name);

}  // namespace platform::x11
