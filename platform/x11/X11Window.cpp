// Implements the native operations of CWnd (platform/Wnd.h): creating the kinds of window
// the program uses, showing, focus and grabs, titles, cursors and frames.
#include "platform/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Screen.h"
#include "platform/WideUtf8.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Dib.h"
#include "platform/x11/X11InputMethod.h"
#include "platform/x11/X11WindowStyle.h"

namespace platform {

using namespace x11;

namespace {

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            KeyPressMask | KeyReleaseMask | FocusChangeMask |
                            StructureNotifyMask | PropertyChangeMask;
constexpr unsigned kPointerGrabMask =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
constexpr int kGrabAttempts = 10;  // 100 ms apart: about a second
constexpr UINT kGrabRetryMs = 100;

void SetTitleProperties(Window xid, const std::wstring& title) {
    std::string utf8 = WideToUtf8(title);
    const Atoms& atoms = AtomsOf();
    XChangeProperty(Dpy(), xid, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    Xutf8SetWMProperties(Dpy(), xid, utf8.c_str(), utf8.c_str(), nullptr, 0, nullptr, nullptr,
                         nullptr);
}

void SetIdentity(Window xid) {
    XClassHint hint{const_cast<char*>("tesselshot"), const_cast<char*>("TesselShot")};
    XSetClassHint(Dpy(), xid, &hint);
    long pid = long(getpid());
    XChangeProperty(Dpy(), xid, AtomsOf().netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    Atom protocols[] = {AtomsOf().wmDeleteWindow};
    XSetWMProtocols(Dpy(), xid, protocols, 1);
}

// Decorations off, through the Motif hints every window manager still reads.
void SetNoDecorations(Window xid) {
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } hints{2, 0, 0, 0, 0};
    Atom atom = AtomsOf().motifWmHints;
    XChangeProperty(Dpy(), xid, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hints), 5);
}

void SetLayeredProperties(Window xid, const RECT& rect) {
    SetNoDecorations(xid);
    Atom type = AtomsOf().netWmWindowType;
    Atom utility = AtomsOf().netWmWindowTypeUtility;
    XChangeProperty(Dpy(), xid, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&utility), 1);
    // The picture brings its own soft edge; a compositor's shadow would double it.
    long noShadow = 0;
    XChangeProperty(Dpy(), xid, AtomsOf().comptonShadow, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&noShadow), 1);
    // The program places its windows itself.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = rect.left;
    size.y = rect.top;
    size.width = RectWidth(rect);
    size.height = RectHeight(rect);
    XSetWMNormalHints(Dpy(), xid, &size);
}

// A window manager gives a newly mapped window the focus unless its _NET_WM_USER_TIME is
// 0: a window shown without activating keeps the focus where it is.
void SetFocusOnMapHint(Window xid, bool activate) {
    const Atom userTime = XInternAtom(Dpy(), "_NET_WM_USER_TIME", False);
    if (activate) {
        XDeleteProperty(Dpy(), xid, userTime);
        return;
    }
    long never = 0;
    XChangeProperty(Dpy(), xid, userTime, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&never), 1);
}

// A 32-bit TrueColor visual whose pixels carry alpha, as compositors blend them.
bool FindArgbVisual(Visual** visual) {
    XVisualInfo info;
    if (!XMatchVisualInfo(Dpy(), ScreenNumber(), 32, TrueColor, &info)) return false;
    XRenderPictFormat* format = XRenderFindVisualFormat(Dpy(), info.visual);
    if (!format || format->type != PictTypeDirect || format->direct.alphaMask == 0) return false;
    *visual = info.visual;
    return true;
}

// Straight colours of the premultiplied frame, for a window without alpha: inside the
// shape the picture shows as it would over nothing.
void Unpremultiply(const CDib& from, CDib& to) {
    const BYTE* s = from.Bits();
    BYTE* d = to.Bits();
    std::size_t count = std::size_t(from.Width()) * from.Height();
    for (std::size_t i = 0; i < count; ++i, s += 4, d += 4) {
        unsigned a = s[3];
        for (int c = 0; c < 3; ++c) d[c] = a ? BYTE(std::min(255u, s[c] * 255u / a)) : 0;
        d[3] = BYTE(a);
    }
}

// The window keeps the pixels whose alpha is at least 128: one rectangle per run of
// such pixels, row by row. False when no pixel is kept.
bool ApplyShape(Window xid, const CDib& frame) {
    std::vector<XRectangle> runs;
    for (int y = 0; y < frame.Height(); ++y) {
        const BYTE* row = frame.Row(y);
        int x = 0;
        while (x < frame.Width()) {
            while (x < frame.Width() && row[x * 4 + 3] < 128) ++x;
            int start = x;
            while (x < frame.Width() && row[x * 4 + 3] >= 128) ++x;
            if (x > start)
                runs.push_back({short(start), short(y), (unsigned short)(x - start), 1});
        }
    }
    XShapeCombineRectangles(Dpy(), xid, ShapeBounding, 0, 0, runs.data(), int(runs.size()),
                            ShapeSet, YXBanded);
    return !runs.empty();
}

}  // namespace

namespace x11 {

bool CreateNativeWindow(WindowImpl& impl, const RECT& rect) {
    if (IsRectEmpty(rect)) return false;
    XSetWindowAttributes attrs{};
    attrs.event_mask = kEventMask;
    unsigned long mask = CWEventMask;
    impl.visual = DefaultVisual(Dpy(), ScreenNumber());
    impl.depth = DefaultDepth(Dpy(), ScreenNumber());
    impl.argb = false;
    if (impl.kind == WindowKind::Layered && IsCompositorRunning() && FindArgbVisual(&impl.visual)) {
        impl.argb = true;
        impl.depth = 32;
        impl.colormap = XCreateColormap(Dpy(), Root(), impl.visual, AllocNone);
        attrs.colormap = impl.colormap;
        attrs.background_pixel = 0;  // transparent until the first frame
        attrs.border_pixel = 0;
        mask |= CWColormap | CWBackPixel | CWBorderPixel;
    } else if (impl.kind != WindowKind::Hidden) {
        // No background: until the first frame arrives the screen below shows through,
        // which for the overlay is the very picture it is about to show.
        attrs.background_pixmap = None;
        attrs.border_pixel = 0;
        attrs.override_redirect = impl.kind == WindowKind::Overlay;
        mask |= CWBackPixmap | CWBorderPixel | CWOverrideRedirect;
    }
    impl.rect = rect;
    impl.xid = XCreateWindow(Dpy(), Root(), rect.left, rect.top, unsigned(RectWidth(rect)),
                             unsigned(RectHeight(rect)), 0, impl.depth, InputOutput, impl.visual,
                             mask, &attrs);
    if (!impl.xid) return false;
    impl.gc = XCreateGC(Dpy(), impl.xid, 0, nullptr);
    SetIdentity(impl.xid);
    if (impl.kind == WindowKind::Layered) SetLayeredProperties(impl.xid, rect);
    if (impl.kind != WindowKind::Hidden) ApplyWindowStyle(impl);
    CreateInputContext(impl);
    return true;
}

void CreateInputContext(WindowImpl& impl) {
    if (!InputMethod() || impl.inputContext || !impl.xid) return;
    impl.inputContext = CreateInputContext(impl.xid);
}

void DestroyNativeWindow(WindowImpl& impl) {
    DestroyInputContext(impl.inputContext);
    impl.inputContext = nullptr;
    XFreeGC(Dpy(), impl.gc);
    UnmapXid(impl.xid);
    XDestroyWindow(Dpy(), impl.xid);
    if (impl.colormap) XFreeColormap(Dpy(), impl.colormap);
    impl.colormap = 0;
    impl.xid = 0;
}

// Shows the layered frame in the form the window's visual takes.
void PresentLayered(WindowImpl& impl) {
    if (!impl.layeredFrame) return;
    if (impl.argb) {
        impl.frame = impl.layeredFrame.get();
    } else {
        const CDib& frame = *impl.layeredFrame;
        if (!ApplyShape(impl.xid, frame)) {
            // Nothing is left inside the shape (a soft shadow, whose alpha stays below the
            // cut): there is nothing to show, so no straight copy is kept either.
            impl.shapedFrame.reset();
            impl.frame = nullptr;
            return;
        }
        if (!impl.shapedFrame || impl.shapedFrame->Width() != frame.Width() ||
            impl.shapedFrame->Height() != frame.Height())
            impl.shapedFrame =
                CDib::CreateUninitialised(frame.Width(), frame.Height(), DibMemory::Shared);
        if (!impl.shapedFrame) return;
        Unpremultiply(frame, *impl.shapedFrame);
        impl.frame = impl.shapedFrame.get();
    }
    const RECT whole{0, 0, impl.frame->Width(), impl.frame->Height()};
    PaintFrame(impl, std::span(&whole, 1));
}

void OnCompositorChanged() {
    bool compositor = IsCompositorRunning();
    for (CWnd* window : AllWindows()) {
        WindowImpl& impl = *WindowImpl::Of(*window);
        if (impl.kind != WindowKind::Layered || impl.argb == compositor) continue;
        // A window's visual is fixed when it is made: make it anew in the other form.
        RECT rect = impl.rect;
        DestroyNativeWindow(impl);
        impl.viewable = false;
        if (!CreateNativeWindow(impl, rect)) continue;
        MapXid(impl.xid, window);
        window->SetWindowText(window->GetWindowText());
        if (impl.shown) {
            XMapRaised(Dpy(), impl.xid);
        }
        PresentLayered(impl);
    }
}

}  // namespace x11

std::unique_ptr<WindowNative> X11Backend::CreateNativeWindow(CWnd& window, WindowKind kind,
                                                             const RECT& rect) {
    if (!Dpy()) return nullptr;
    auto impl = std::make_unique<WindowImpl>();
    impl->owner = &window;
    impl->kind = kind;
    if (!x11::CreateNativeWindow(*impl, kind == WindowKind::Hidden ? RECT{0, 0, 1, 1} : rect))
        return nullptr;
    MapXid(impl->xid, &window);
    return impl;
}

void X11Backend::DestroyNativeWindow(CWnd& window) {
    WindowImpl& impl = *WindowImpl::Of(window);
    if (!Dpy()) return;
    if (impl.grabbed) {
        XUngrabKeyboard(Dpy(), CurrentTime);
        XUngrabPointer(Dpy(), CurrentTime);
    }
    x11::DestroyNativeWindow(impl);
    XFlush(Dpy());
}

void X11Backend::ShowWindow(CWnd& window, bool activate) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (impl->kind == WindowKind::Hidden) return;
    if (!impl->shown) impl->activeReported = false;
    impl->shown = true;
    if (activate) impl->wantGrab = impl->kind == WindowKind::Overlay;
    if (impl->kind == WindowKind::Layered) SetFocusOnMapHint(impl->xid, activate);
    if (impl->kind == WindowKind::Overlay) {
        RaiseUnderNotices(*impl);
        XMapWindow(Dpy(), impl->xid);
    } else {
        XMapRaised(Dpy(), impl->xid);
    }
    // No window manager stands between an override-redirect window and the screen: it is
    // viewable as soon as the server has the request, so focus and grabs can follow at
    // once and no key pressed meanwhile goes elsewhere.
    if (impl->kind == WindowKind::Overlay) impl->viewable = true;
    if (activate && impl->viewable) SetForegroundWindow(window);
    // Otherwise the focus follows once the server has mapped it.
    impl->focusOnMap = activate && !impl->viewable && impl->kind != WindowKind::Overlay;
}

void X11Backend::HideWindow(CWnd& window) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (!impl->shown) return;
    impl->shown = false;
    impl->wantGrab = false;
    impl->grabAttempts = 0;
    impl->grabRetryPending = false;
    impl->focusOnMap = false;
    window.KillTimer(kGrabRetryTimer);
    if (impl->grabbed) {
        XUngrabKeyboard(Dpy(), CurrentTime);
        XUngrabPointer(Dpy(), CurrentTime);
        impl->grabbed = false;
    }
    XUnmapWindow(Dpy(), impl->xid);
    XFlush(Dpy());
}

bool X11Backend::IsWindowVisible(const CWnd& window) { return WindowImpl::Of(window)->shown; }

bool X11Backend::IsIconic(const CWnd& window) { return WindowImpl::Of(window)->iconic; }

void X11Backend::SetForegroundWindow(CWnd& window) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (!impl->shown) return;
    if (impl->kind == WindowKind::Overlay) {
        RaiseUnderNotices(*impl);
        impl->wantGrab = true;
        TryGrab(*impl);
        return;
    }
    XRaiseWindow(Dpy(), impl->xid);
    if (impl->viewable) XSetInputFocus(Dpy(), impl->xid, RevertToParent, CurrentTime);
}

void X11Backend::MoveWindow(CWnd& window, const RECT& rect) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (IsRectEmpty(rect) || impl->kind == WindowKind::Hidden) return;
    impl->rect = rect;
    XMoveResizeWindow(Dpy(), impl->xid, rect.left, rect.top, unsigned(RectWidth(rect)),
                      unsigned(RectHeight(rect)));
}

RECT X11Backend::GetWindowRect(const CWnd& window) { return WindowImpl::Of(window)->rect; }

void X11Backend::SetWindowText(CWnd& window, const std::wstring& title) {
    SetTitleProperties(WindowImpl::Of(window)->xid, title);
}

void X11Backend::SetCursor(CWnd& window, CursorId cursor) {
    WindowImpl* impl = WindowImpl::Of(window);
    Cursor c = CursorFor(cursor);
    XDefineCursor(Dpy(), impl->xid, c);
    // During a pointer grab the grab's cursor is the one shown.
    if (impl->grabbed) XChangeActivePointerGrab(Dpy(), kPointerGrabMask, c, CurrentTime);
}

void X11Backend::SetFrame(CWnd& window, const CDib* frame) { WindowImpl::Of(window)->frame = frame; }

void X11Backend::PushWholeFrame(CWnd& window) {
    if (const CDib* frame = WindowImpl::Of(window)->frame) {
        const RECT whole{0, 0, frame->Width(), frame->Height()};
        PushFrame(window, std::span(&whole, 1));
    }
}

void X11Backend::PushFrame(CWnd& window, std::span<const RECT> dirty) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (impl->frame) PaintFrame(*impl, dirty);
}

void X11Backend::UpdateLayered(CWnd& window, const CDib& frame) {
    WindowImpl& impl = *WindowImpl::Of(window);
    if (impl.kind != WindowKind::Layered) return;
    if (frame.Width() != RectWidth(impl.rect) || frame.Height() != RectHeight(impl.rect))
        MoveWindow(window, RECT{impl.rect.left, impl.rect.top, impl.rect.left + frame.Width(),
                                impl.rect.top + frame.Height()});
    if (!impl.layeredFrame || impl.layeredFrame->Width() != frame.Width() ||
        impl.layeredFrame->Height() != frame.Height())
        // The window shows this copy for as long as it lives: the server reads it from
        // shared memory when the window shows it directly.
        impl.layeredFrame = CDib::CreateUninitialised(
            frame.Width(), frame.Height(), impl.argb ? DibMemory::Shared : DibMemory::Heap);
    if (!impl.layeredFrame) return;  // no memory: the window keeps its previous picture
    std::memcpy(impl.layeredFrame->Bits(), frame.Bits(), std::size_t(frame.Pitch()) * frame.Height());
    PresentLayered(impl);
}

void X11Backend::BeginMoveDrag(CWnd& window, POINT rootPoint) {
    WindowImpl* impl = WindowImpl::Of(window);
    if (impl->kind != WindowKind::Layered) return;
    constexpr long kMoveResizeMove = 8;
    // The window manager takes the pointer for its move loop.
    XUngrabPointer(Dpy(), CurrentTime);
    XClientMessageEvent ev{};
    ev.type = ClientMessage;
    ev.window = impl->xid;
    ev.message_type = AtomsOf().netWmMoveresize;
    ev.format = 32;
    ev.data.l[0] = rootPoint.x;
    ev.data.l[1] = rootPoint.y;
    ev.data.l[2] = kMoveResizeMove;
    ev.data.l[3] = Button1;
    ev.data.l[4] = 1;  // asked for by an application
    XSendEvent(Dpy(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               reinterpret_cast<XEvent*>(&ev));
    XFlush(Dpy());
}

namespace x11 {

void PaintFrame(WindowImpl& impl, std::span<const RECT> areas) {
    if (!impl.frame || !impl.viewable || areas.empty()) return;
    PutDibAreas(impl.xid, impl.gc, *impl.frame, areas, impl.visual, impl.depth);
}

void ReportActivation(WindowImpl& impl, bool active) {
    if (impl.activeReported == active) return;
    impl.activeReported = active;
    impl.owner->OnActivate(active);  // may hide or destroy the window: touch nothing after
}

void TryGrab(WindowImpl& impl, bool retryStep) {
    if (!impl.wantGrab || !impl.viewable) return;  // MapNotify calls again
    Display* dpy = Dpy();
    XSetInputFocus(dpy, impl.xid, RevertToParent, CurrentTime);
    int keyboard = XGrabKeyboard(dpy, impl.xid, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    int pointer = XGrabPointer(dpy, impl.xid, True, kPointerGrabMask, GrabModeAsync,
                               GrabModeAsync, None, None, CurrentTime);
    if (keyboard == GrabSuccess && pointer == GrabSuccess) {
        impl.grabbed = true;
        impl.grabAttempts = 0;
        impl.grabRetryPending = false;
        impl.owner->KillTimer(kGrabRetryTimer);
        ReportActivation(impl, true);
        return;
    }
    // Another client (often the hotkey daemon that started us) still holds a grab. Only
    // the retry steps count: showing, raising and mapping the window all ask at the
    // start, and must not use up the second the user has to let go of the keys.
    if (retryStep) ++impl.grabAttempts;
    if (impl.grabAttempts < kGrabAttempts) {
        if (!impl.grabRetryPending) {
            impl.grabRetryPending = true;
            impl.owner->SetTimer(kGrabRetryTimer, kGrabRetryMs);
        }
        return;
    }
    impl.wantGrab = false;
    impl.grabAttempts = 0;
    impl.grabRetryPending = false;
    impl.owner->KillTimer(kGrabRetryTimer);
    impl.activeReported = true;  // so that the failure is reported as a loss
    ReportActivation(impl, false);
}

}  // namespace x11

void X11Backend::OnBackendTimer(CWnd& window, std::uintptr_t id) {
    if (id == kGrabRetryTimer && WindowImpl::Of(window)) {
        window.KillTimer(kGrabRetryTimer);
        WindowImpl::Of(window)->grabRetryPending = false;
        TryGrab(*WindowImpl::Of(window), true);
    }
}

}  // namespace platform
