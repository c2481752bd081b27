// Implements platform/WindowIcon.h with EWMH's _NET_WM_ICON: for each picture its width,
// its height, then its pixels as ARGB, one CARDINAL each (a long per value in Xlib).
#include <X11/Xatom.h>

#include <vector>

#include "platform/WindowIcon.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Window.h"

namespace platform::x11 {

void X11Backend::SetWindowIcon(CWnd& window, std::span<const CDib* const> pictures) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (!impl || !impl->xid) return;
    std::vector<unsigned long> data;
    for (const CDib* picture : pictures) {
        if (!picture || picture->Width() <= 0 || picture->Height() <= 0) continue;
        data.push_back((unsigned long)(picture->Width()));
        data.push_back((unsigned long)(picture->Height()));
        for (int y = 0; y < picture->Height(); ++y) {
            const BYTE* p = picture->Row(y);
            for (int x = 0; x < picture->Width(); ++x, p += 4)
                data.push_back((unsigned long)(p[3]) << 24 | (unsigned long)(p[2]) << 16 |
                               (unsigned long)(p[1]) << 8 | p[0]);
        }
    }
    const Atom icon = XInternAtom(x11::Dpy(), "_NET_WM_ICON", False);
    if (data.empty()) {
        XDeleteProperty(x11::Dpy(), impl->xid, icon);
    } else {
        XChangeProperty(x11::Dpy(), impl->xid, icon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    }
    XFlush(x11::Dpy());
}

}  // namespace platform::x11
