// Implements DialogParentHandle of platform/FileDialog.h.
#include <cstdio>

#include "platform/FileDialog.h"
#include "platform/x11/X11Window.h"

namespace platform {

std::string DialogParentHandle(const CWnd& window) {
    const WindowImpl* impl = WindowImpl::Of(window);
    if (!impl || !impl->xid) return {};
    char text[32];
    std::snprintf(text, sizeof text, "x11:%lx", static_cast<unsigned long>(impl->xid));
    return text;
}

}  // namespace platform
