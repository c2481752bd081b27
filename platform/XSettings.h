// The XSETTINGS format (freedesktop.org): the desktop's settings, such as the caret's
// blink rate, as the settings manager publishes them in the _XSETTINGS_SETTINGS property
// of the owner of the _XSETTINGS_S<screen> selection. The bytes are read here, portably.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The integer setting called name ("Net/CursorBlinkTime"); nothing when the data has
// no such integer or is malformed.
std::optional<std::int32_t> FindXSettingsInt(const std::vector<std::uint8_t>& data,
                                             std::string_view name);

}  // namespace platform
