// Implements platform/WindowStyle.h with the ICCCM and EWMH hints: WM_HINTS input for
// focus, _NET_WM_WINDOW_TYPE for the role, _NET_WM_STATE for taskbar and stacking,
// WM_TRANSIENT_FOR for the owner, an empty XFixes input region for click-through, and a
// pointer grab for windows that hold the pointer.
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11WindowStyle.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <vector>

#include "platform/WindowStyle.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Events.h"
#include "platform/x11/X11Window.h"

namespace platform::x11 {
namespace {

constexpr unsigned kHeldPointerMask =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;

struct StyleAtoms {
    Display* display = nullptr;
    Atom type, typeDialog, typeNotification, typePopupMenu, typeUtility;
    Atom state, skipTaskbar, skipPager, above;
};

const StyleAtoms& Names() {
    static StyleAtoms s_atoms;
    if (s_atoms.display != Dpy()) {
        const char* names[] = {"_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_DIALOG",
                               "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                               "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                               "_NET_WM_WINDOW_TYPE_UTILITY",
                               "_NET_WM_STATE",
                               "_NET_WM_STATE_SKIP_TASKBAR",
                               "_NET_WM_STATE_SKIP_PAGER",
                               "_NET_WM_STATE_ABOVE"};
        Atom atoms[std::size(names)];
        XInternAtoms(Dpy(), const_cast<char**>(names), int(std::size(names)), False, atoms);
        s_atoms = StyleAtoms{Dpy(),    atoms[0], atoms[1], atoms[2], atoms[3],
                             atoms[4], atoms[5], atoms[6], atoms[7], atoms[8]};
    }
    return s_atoms;
}

void SetInputHint(Window xid, bool takesFocus) {
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = takesFocus ? True : False;
    hints.initial_state = NormalState;
    XSetWMHints(Dpy(), xid, &hints);
}

void SetRole(const WindowImpl& impl) {
    const StyleAtoms& n = Names();
    Atom type = None;
    switch (impl.style.role) {
        case WindowRole::Dialog:
            type = n.typeDialog;
            break;
        case WindowRole::Notification:
            type = n.typeNotification;
            break;
        case WindowRole::PopupMenu:
            type = n.typePopupMenu;
            break;
        case WindowRole::Default:
            if (impl.kind != WindowKind::Layered) return;
            type = n.typeUtility;
            break;
    }
    XChangeProperty(Dpy(), impl.xid, n.type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
}

// Before mapping the window manager reads _NET_WM_STATE itself; afterwards it must be
// asked for each change.
void SetStates(const WindowImpl& impl) {
    const StyleAtoms& n = Names();
    std::vector<Atom> states;
    if (impl.style.skipTaskbar) states.insert(states.end(), {n.skipTaskbar, n.skipPager});
    if (impl.style.above) states.push_back(n.above);
    XChangeProperty(Dpy(), impl.xid, n.state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()), int(states.size()));
    if (!impl.viewable) return;
    auto request = [&](bool on, Atom first, Atom second) {
        XClientMessageEvent ev{};
        ev.type = ClientMessage;
        ev.window = impl.xid;
        ev.message_type = n.state;
        ev.format = 32;
        ev.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
        ev.data.l[1] = long(first);
        ev.data.l[2] = long(second);
        ev.data.l[3] = 1;  // asked for by an application
        XSendEvent(Dpy(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   reinterpret_cast<XEvent*>(&ev));
    };
    request(impl.style.skipTaskbar, n.skipTaskbar, n.skipPager);
    request(impl.style.above, n.above, None);
}

void SetInputRegion(const WindowImpl& impl) {
    if (impl.style.clickThrough) {
        XserverRegion empty = XFixesCreateRegion(Dpy(), nullptr, 0);
        XFixesSetWindowShapeRegion(Dpy(), impl.xid, ShapeInput, 0, 0, empty);
        XFixesDestroyRegion(Dpy(), empty);
    } else {
        // None restores the default: input wherever the window is.
        XFixesSetWindowShapeRegion(Dpy(), impl.xid, ShapeInput, 0, 0, None);
    }
}

// Click-through windows are not managed: a frame around them would take the clicks.
// Notices are not either: the window manager would stack them below an overlay.
void SetManaged(const WindowImpl& impl) {
    if (impl.kind == WindowKind::Overlay) return;
    XSetWindowAttributes attrs{};
    attrs.override_redirect = impl.style.clickThrough || impl.style.hidesOnInput ? True : False;
    XChangeWindowAttributes(Dpy(), impl.xid, CWOverrideRedirect, &attrs);
}

// The child of the root that holds xid: the window manager's frame, or xid itself.
Window TopLevelOf(Window xid) {
    Window current = xid;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(Dpy(), current, &root, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root || parent == None) return current;
        current = parent;
    }
}

void RestackAboveOwner(WindowImpl& impl) {
    CWnd* owner = FromHandle(impl.ownerWindow);
    WindowImpl* ownerImpl = owner ? WindowImpl::Of(*owner) : nullptr;
    if (!ownerImpl || !ownerImpl->xid || !ownerImpl->viewable || !impl.viewable) return;
    // The frame is looked up once per owner window and per mapping of this one (the
    // owner's frame can only change while this window, which follows it, is hidden).
    if (!impl.ownerTopLevel || impl.ownerTopLevelOf != ownerImpl->xid) {
        impl.ownerTopLevel = TopLevelOf(ownerImpl->xid);
        impl.ownerTopLevelOf = ownerImpl->xid;
    }
    if (!impl.ownerTopLevel) return;
    // The server sends nothing when the window is there already.
    XWindowChanges changes{};
    changes.sibling = impl.ownerTopLevel;
    changes.stack_mode = Above;
    XConfigureWindow(Dpy(), impl.xid, CWSibling | CWStackMode, &changes);
}

void SetTransientFor(const WindowImpl& impl) {
    CWnd* owner = FromHandle(impl.ownerWindow);
    WindowImpl* ownerImpl = owner ? WindowImpl::Of(*owner) : nullptr;
    if (ownerImpl && ownerImpl->xid)
        XSetTransientForHint(Dpy(), impl.xid, ownerImpl->xid);
    else
        XDeleteProperty(Dpy(), impl.xid, XA_WM_TRANSIENT_FOR);
}

void GrabPointer(WindowImpl& impl) {
    // Events outside the window come to it too, in its coordinates.
    int result = XGrabPointer(Dpy(), impl.xid, False, kHeldPointerMask, GrabModeAsync,
                              GrabModeAsync, None, None, CurrentTime);
    impl.pointerHeld = result == GrabSuccess;
}

bool IsOutside(const WindowImpl& impl, int x, int y) {
    return x < 0 || y < 0 || x >= RectWidth(impl.rect) || y >= RectHeight(impl.rect);
}

// A press outside a window that holds the pointer is a click on something else: the
// window loses activation, and the press goes no further.
bool FilterHeldPointer(XEvent& ev) {
    if (ev.type != ButtonPress) return false;
    CWnd* window = WindowFromXid(ev.xbutton.window);
    WindowImpl* impl = window ? WindowImpl::Of(*window) : nullptr;
    if (!impl || !impl->pointerHeld || !IsOutside(*impl, ev.xbutton.x, ev.xbutton.y)) return false;
    impl->activeReported = true;  // a window shown without the focus still loses it
    ReportActivation(*impl, false);
    return true;
}

// The program's next key or button press puts its notices away.
bool FilterNoticeInput(XEvent& ev) {
    if (ev.type != KeyPress && ev.type != ButtonPress) return false;
    bool onNotice = false;
    for (CWnd* window : AllWindows()) {
        WindowImpl* impl = WindowImpl::Of(*window);
        if (!impl || !impl->style.hidesOnInput || !impl->shown) continue;
        onNotice = onNotice || impl->xid == ev.xany.window;
        impl->activeReported = true;  // shown without the focus, it still loses activation
        ReportActivation(*impl, false);
    }
    return onNotice;
}

void WatchNoticeInput() {
    static bool s_watching = false;
    if (s_watching) return;
    s_watching = true;
    AddEventFilter(&FilterNoticeInput);
}

void WatchHeldPointer() {
    static bool s_watching = false;
    if (s_watching) return;
    s_watching = true;
    AddEventFilter(&FilterHeldPointer);
}

}  // namespace

void ApplyWindowStyle(WindowImpl& impl) {
    SetInputHint(impl.xid, impl.style.takesFocus);
    SetRole(impl);
    SetStates(impl);
    SetInputRegion(impl);
    SetManaged(impl);
    SetTransientFor(impl);
    // Windows owned by this one name its native window, which may have just been made.
    WindowHandle self = impl.owner->GetSafeHwnd();
    if (!self) return;
    for (CWnd* window : AllWindows()) {
        WindowImpl* other = WindowImpl::Of(*window);
        if (other && other != &impl && other->ownerWindow == self && other->xid)
            SetTransientFor(*other);
    }
}

void RaiseUnderNotices(WindowImpl& overlay) {
    Window notice = None;
    for (CWnd* window : AllWindows()) {
        const WindowImpl* impl = WindowImpl::Of(*window);
        if (impl && impl != &overlay && impl->style.hidesOnInput && impl->viewable) notice = impl->xid;
    }
    if (notice == None) {
        XRaiseWindow(Dpy(), overlay.xid);
        return;
    }
    // Both are children of the root, outside the window manager.
    XRaiseWindow(Dpy(), notice);
    XWindowChanges changes{};
    changes.sibling = notice;
    changes.stack_mode = Below;
    XConfigureWindow(Dpy(), overlay.xid, CWSibling | CWStackMode, &changes);
}

void OnWindowMapped(WindowImpl& impl) {
    if (impl.focusOnMap) {
        impl.focusOnMap = false;
        XSetInputFocus(Dpy(), impl.xid, RevertToParent, CurrentTime);
    }
    if (impl.style.holdsPointer && impl.shown) GrabPointer(impl);
    if (impl.style.clickThrough) {
        impl.ownerTopLevel = 0;  // looked up afresh: the owner may have a new frame
        RestackAboveOwner(impl);
    }
}

}  // namespace platform::x11

namespace platform::x11 {

void X11Backend::SetWindowStyle(CWnd& window, const WindowStyle& style) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (!impl) return;
    impl->style = style;
    if (style.holdsPointer) x11::WatchHeldPointer();
    if (style.hidesOnInput) x11::WatchNoticeInput();
    if (!style.holdsPointer && impl->pointerHeld) ReleasePointer(window);
    x11::ApplyWindowStyle(*impl);
    XFlush(x11::Dpy());
}

WindowStyle X11Backend::GetWindowStyle(const CWnd& window) {
    WindowImpl* impl = WindowImpl::Of(window);
    return impl ? impl->style : WindowStyle{};
}

void X11Backend::SetOwnerWindow(CWnd& window, const CWnd* owner) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (!impl) return;
    impl->ownerWindow = owner ? owner->GetSafeHwnd() : 0;
    x11::SetTransientFor(*impl);
}

void X11Backend::StackAboveOwner(CWnd& window) {
    if (WindowImpl* impl = WindowImpl::Of(window)) x11::RestackAboveOwner(*impl);
}

void X11Backend::MinimizeWindow(CWnd& window) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (!impl || !impl->shown || impl->kind == WindowKind::Hidden) return;
    if (impl->style.clickThrough) {
        // No window manager keeps an icon of it: off the screen until shown again.
        impl->iconic = true;
        XUnmapWindow(x11::Dpy(), impl->xid);
    } else {
        XIconifyWindow(x11::Dpy(), impl->xid, x11::ScreenNumber());
    }
    XFlush(x11::Dpy());
}

void X11Backend::ReleasePointer(CWnd& window) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (!impl || !impl->pointerHeld) return;
    impl->pointerHeld = false;
    XUngrabPointer(x11::Dpy(), CurrentTime);
    XFlush(x11::Dpy());
}

}  // namespace platform::x11
