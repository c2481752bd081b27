// Implements DialogParentHandle of platform/FileDialog.h.
#include <cstdio>

#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Window.h"

namespace platform::x11 {

// Writes the X id in lowercase hex without 0x, so 0x3A00007 becomes "x11:3a00007"; a window with
// no X id yet gives an empty string.
std::string X11Backend::DialogParentHandle(const CWnd& window) {
    const WindowImpl* impl = WindowImpl::Of(window);
    if (!impl || !impl->xid) return {};
    char text[32];
    std::snprintf(text, sizeof text, "x11:%lx", static_cast<unsigned long>(impl->xid));
    return text;
}

}  // namespace platform::x11
