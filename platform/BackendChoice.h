// Which display backend serves the process, decided when it starts as SDL's video
// bootstrap decides: the backends are tried in a fixed order, each only where its
// session's variable is set (WAYLAND_DISPLAY, DISPLAY), and the first that connects
// serves; TESSEL_BACKEND=<name> forces one. Kept apart from the backends themselves so
// that the rule is tested with stand-ins.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kForcedBackendVariable[] = "TESSEL_BACKEND";

struct BackendCandidate {
    std::string_view name;             // as TESSEL_BACKEND names it: "wayland", "x11"
    std::string_view displayVariable;  // set in the sessions the backend can serve
    // Connects to the session's server; false when it cannot serve (no server there, or
    // one that lacks what the backend needs), with one line for the user in whyNot.
    std::function<bool(std::string& whyNot)> tryConnect;
};

struct BackendChoice {
    std::optional<std::size_t> chosen;  // the index of the candidate that connected
    std::string error;                  // without one: a line saying why
};

// getenv: the environment, null for a variable that is not set. A variable set to the
// empty text counts as not set.
BackendChoice ChooseBackend(std::span<const BackendCandidate> candidates,
                            const std::function<const char*(const char*)>& getenv);

}  // namespace platform
