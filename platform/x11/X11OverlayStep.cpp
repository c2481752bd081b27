// Implements platform/OverlayStep.h.
#include "platform/OverlayStep.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Window.h"

namespace platform {

using namespace x11;

void X11Backend::StepBackOverlay(CWnd& overlay) {
    WindowImpl* impl = WindowImpl::Of(overlay);
    if (!impl || impl->kind != WindowKind::Overlay || !impl->shown) return;
    impl->wantGrab = false;
    overlay.KillTimer(kGrabRetryTimer);
    if (impl->grabbed) {
        XUngrabKeyboard(Dpy(), CurrentTime);
        XUngrabPointer(Dpy(), CurrentTime);
        impl->grabbed = false;
    }
    // An override-redirect window stays above every managed one unless lowered; below them
    // the dialog (and the windows the user may want to look at meanwhile) can be seen.
    XLowerWindow(Dpy(), impl->xid);
    XFlush(Dpy());
}

void X11Backend::BringBackOverlay(CWnd& overlay) {
    WindowImpl* impl = WindowImpl::Of(overlay);
    if (!impl || impl->kind != WindowKind::Overlay || !impl->shown) return;
    overlay.SetForegroundWindow();  // raises, takes the focus and the grabs again
    XFlush(Dpy());
}

}  // namespace platform
