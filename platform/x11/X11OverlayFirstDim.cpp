// Implements platform/OverlayFirstDim.h with the RENDER extension.
#include <X11/extensions/Xrender.h>

#include "platform/OverlayFirstDim.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Window.h"

namespace platform {

using namespace x11;

// Darkens parts of an overlay already on screen by blending translucent black straight onto its
// window. Nothing is drawn unless the overlay is shown, its visual has a RENDER format and a
// rectangle has an area.
void X11Backend::DimShownOverlay(CWnd& overlay, const std::vector<RECT>& rects, BYTE alpha) {
    WindowImpl* impl = WindowImpl::Of(overlay);
    if (!impl || impl->kind != WindowKind::Overlay || !impl->shown) return;
    XRenderPictFormat* format = XRenderFindVisualFormat(Dpy(), impl->visual);
    if (!format) return;
    // Empty or inverted rectangles are left out, since a negative width would wrap in the unsigned
    // cast: -5 would become 65531.
    std::vector<XRectangle> boxes;
    for (const RECT& r : rects)
        if (r.right > r.left && r.bottom > r.top)
            boxes.push_back(XRectangle{short(r.left), short(r.top),
                                       static_cast<unsigned short>(r.right - r.left),
                                       static_cast<unsigned short>(r.bottom - r.top)});
    if (boxes.empty()) return;
    const Picture picture = XRenderCreatePicture(Dpy(), impl->xid, format, 0, nullptr);
    // Premultiplied black: only alpha, scaled to 16 bits.
    const XRenderColor black{0, 0, 0, static_cast<unsigned short>(alpha * 257)};
    XRenderFillRectangles(Dpy(), PictOpOver, picture, &black, boxes.data(), int(boxes.size()));
    XRenderFreePicture(Dpy(), picture);
    XFlush(Dpy());
}

}  // namespace platform
