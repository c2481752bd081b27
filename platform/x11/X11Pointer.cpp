// Implements platform/Pointer.h with XQueryPointer on the root.
#include "platform/Pointer.h"
#include "platform/x11/X11Connection.h"

namespace platform {

bool GetCursorPos(POINT& point) {
    using namespace x11;
    if (!Dpy()) return false;
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask;
    if (!XQueryPointer(Dpy(), Root(), &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
    point = POINT{rootX, rootY};
    return true;
}

}  // namespace platform
