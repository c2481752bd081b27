// The X11 backend's entry in the list of backends (platform/BackendList.cpp).
#include "platform/x11/X11Backend.h"

namespace platform::x11 {

Backend* OpenX11Backend(std::string& /*whyNot*/) {
    static X11Backend s_backend;
    return &s_backend;
}

}  // namespace platform::x11
