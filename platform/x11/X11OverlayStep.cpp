// Implements platform/OverlayStep.h.
//
// Coming back from a dialog is not a loss of activation. The window manager reacts to the
// dialog's going by moving the focus to a window of its choice, whenever it gets to it: on
// a loaded desktop that is after the overlay has taken the focus and its grabs back, and
// the overlay then sees a FocusOut (WhileGrabbed) that is none of the user's doing. The
// window manager handles what reaches it in order, so once it has answered a request sent
// after the dialog's answer it has dealt with the dialog's going as well; until then the
// overlay takes the focus back instead of ending. The request is EWMH's
// _NET_REQUEST_FRAME_EXTENTS for a window it does not manage, answered by setting
// _NET_FRAME_EXTENTS on that window.
#include "platform/OverlayStep.h"

#include <X11/Xatom.h>

#include <vector>

#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Events.h"
#include "platform/x11/X11Window.h"

namespace platform {

using namespace x11;

namespace {

// The window the requests name: never mapped, one per connection.
struct SyncProbe {
    Display* display = nullptr;
    Window window = 0;
    Atom request = 0;
};

SyncProbe& Probe() {
    static SyncProbe s_probe;
    return s_probe;
}

// The answer to one request: every overlay waiting has one answer less to wait for.
bool OnProbeProperty(XEvent& ev) {
    const SyncProbe& probe = Probe();
    if (ev.type != PropertyNotify || ev.xproperty.window != probe.window || !probe.window)
        return false;
    if (ev.xproperty.atom == AtomsOf().netFrameExtents && ev.xproperty.state == PropertyNewValue)
        for (CWnd* window : AllWindows())
            if (WindowImpl* impl = WindowImpl::Of(*window); impl && impl->windowManagerSyncs > 0)
                --impl->windowManagerSyncs;
    return true;
}

// A window manager runs and says that it answers the request.
bool WindowManagerAnswers(Atom request) {
    Display* dpy = Dpy();
    auto windowProperty = [dpy](Window window, Atom property, Atom type, long length) {
        std::vector<unsigned long> values;
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, window, property, 0, length, False, type, &actualType, &format,
                               &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        if (data) XFree(data);
        return values;
    };
    const Atoms& atoms = AtomsOf();
    const auto check = windowProperty(Root(), atoms.netSupportingWmCheck, XA_WINDOW, 1);
    if (check.empty()) return false;
    {
        // The check window of a window manager that has gone no longer exists.
        ErrorTrap trap;
        const auto own = windowProperty(check[0], atoms.netSupportingWmCheck, XA_WINDOW, 1);
        if (trap.Failed() || own.empty() || own[0] != check[0]) return false;
    }
    const Atom supported = XInternAtom(dpy, "_NET_SUPPORTED", False);
    for (unsigned long atom : windowProperty(Root(), supported, XA_ATOM, 1024))
        if (atom == request) return true;
    return false;
}

// Sends the request; false when no window manager will answer it.
bool RequestWindowManagerAnswer() {
    SyncProbe& probe = Probe();
    if (probe.display != Dpy()) {
        static bool s_filtering = false;
        if (!s_filtering) AddEventFilter(&OnProbeProperty);
        s_filtering = true;
        XSetWindowAttributes attrs{};
        attrs.event_mask = PropertyChangeMask;
        probe.display = Dpy();
        probe.window = XCreateWindow(Dpy(), Root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                     CWEventMask, &attrs);
        probe.request = XInternAtom(Dpy(), "_NET_REQUEST_FRAME_EXTENTS", False);
    }
    if (!WindowManagerAnswers(probe.request)) return false;
    XClientMessageEvent ev{};
    ev.type = ClientMessage;
    ev.window = probe.window;
    ev.message_type = probe.request;
    ev.format = 32;
    XSendEvent(Dpy(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               reinterpret_cast<XEvent*>(&ev));
    return true;
}

}  // namespace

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
    if (RequestWindowManagerAnswer()) ++impl->windowManagerSyncs;
    XFlush(Dpy());
}

namespace x11 {

bool TakeFocusBack(WindowImpl& impl) {
    if (impl.kind != WindowKind::Overlay || impl.windowManagerSyncs <= 0 || !impl.wantGrab)
        return false;
    TryGrab(impl);
    return true;
}

}  // namespace x11

}  // namespace platform
