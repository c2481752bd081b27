// The X11 backend's entry in the list of backends (platform/BackendList.cpp).
#include "platform/x11/X11Backend.h"

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

BackendCapabilities X11Backend::GetCapabilities() {
    BackendCapabilities can;
    can.windowList = true;
    // Without a compositor an override-redirect window without a background leaves the
    // screen's pixels where they are, and RENDER blends over them.
    can.serverSideDimming = Dpy() && !IsCompositorRunning();
    can.placeWindowAtPoint = true;
    // A clipboard manager, or else the helper process, serves the data.
    can.clipboardOutlivesProgram = true;
    return can;
}

Backend* OpenX11Backend(std::string& /*whyNot*/) {
    static X11Backend s_backend;
    return &s_backend;
}

}  // namespace platform::x11
