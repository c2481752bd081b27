// The one list of display backends. A new backend is one entry here (and its folder);
// nothing else in the program names it. A backend linked into the program names its open
// function; one built as a module (BackendModule.h) opens it by its file name:
//     {"wayland", "WAYLAND_DISPLAY",
//      [](std::string& whyNot) { return OpenBackendModule("tesselshot-wayland.so", whyNot); }},
#include "platform/BackendList.h"

namespace platform {

namespace x11 {
Backend* OpenX11Backend(std::string& whyNot);
}
namespace wayland {
Backend* OpenWaylandBackend(std::string& whyNot);
}

namespace {

// A Wayland backend goes before X11: a Wayland session that also runs XWayland sets both
// variables, and only a native client sees and reads the other clients' windows there.
constexpr BackendEntry kBackends[] = {
    {"wayland", "WAYLAND_DISPLAY", &wayland::OpenWaylandBackend},
    {"x11", "DISPLAY", &x11::OpenX11Backend},
};

}  // namespace

std::span<const BackendEntry> Backends() { return kBackends; }

}  // namespace platform
