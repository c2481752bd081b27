// How a CDib's bytes are held, and copying them to a drawable. Private to platform/x11.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "platform/Dib.h"

namespace platform {

struct CDib::Memory {
    bool shared = false;  // a SysV segment the server has attached
    XShmSegmentInfo segment{};
    std::size_t bytes = 0;
    ~Memory();
};

namespace x11 {
// An XImage over the dib's bytes (not owning them) in the ZPixmap form of visual and
// depth (null and 0: the root's).
XImage* WrapDib(const CDib& dib, bool shared, Visual* visual = nullptr, int depth = 0);
void UnwrapDib(XImage* image);
// Copies source (dib coordinates) of the dib to dest at (x, y); waits until the server
// has read the bytes, so the caller may change them at once.
void PutDib(Drawable dest, GC gc, const CDib& dib, const RECT& source, int x, int y,
            Visual* visual = nullptr, int depth = 0);
}  // namespace x11

}  // namespace platform
