// Implements GetCursorPos (platform/Pointer.h).
#include "platform/Pointer.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"

namespace platform {

POINT x11::X11Backend::GetCursorPos() {
    Display* dpy = x11::Dpy();
    if (!dpy) return POINT{};
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy, x11::Root(), &root, &child, &rootX, &rootY, &x, &y, &mask))
        return POINT{};  // the pointer is on another screen
    return POINT{rootX, rootY};
}

}  // namespace platform
