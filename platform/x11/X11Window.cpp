// Implements the native operations of CWnd (platform/Wnd.h): creating the kinds of window
// the program uses, showing, focus and grabs, titles, cursors and frames.
#include "platform/x11/X11Window.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include "platform/WideUtf8.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Dib.h"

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

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() { DestroyWindow(); }

bool CWnd::CreateWnd(WindowKind kind, const RECT& rect, const std::wstring& title) {
    if (m_impl || !Dpy()) return false;
    auto impl = std::make_unique<WindowImpl>();
    impl->owner = this;
    impl->kind = kind;

    XSetWindowAttributes attrs{};
    attrs.event_mask = kEventMask;
    unsigned long mask = CWEventMask;
    RECT r = rect;
    if (kind == WindowKind::Hidden) {
        r = RECT{0, 0, 1, 1};
    } else {
        // No background: until the first frame arrives the screen below shows through,
        // which for the overlay is the very picture it is about to show.
        attrs.background_pixmap = None;
        attrs.border_pixel = 0;
        attrs.override_redirect = kind == WindowKind::Overlay;
        mask |= CWBackPixmap | CWBorderPixel | CWOverrideRedirect;
    }
    if (IsRectEmpty(r)) return false;
    impl->rect = r;
    impl->xid = XCreateWindow(Dpy(), Root(), r.left, r.top, unsigned(RectWidth(r)),
                              unsigned(RectHeight(r)), 0, CopyFromParent, InputOutput,
                              CopyFromParent, mask, &attrs);
    if (!impl->xid) return false;
    impl->gc = XCreateGC(Dpy(), impl->xid, 0, nullptr);
    SetIdentity(impl->xid);
    if (InputMethod()) {
        impl->inputContext =
            XCreateIC(InputMethod(), XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                      XNClientWindow, impl->xid, XNFocusWindow, impl->xid, nullptr);
    }

    m_impl = std::move(impl);
    m_hWnd = RegisterWindow(this);
    MapXid(m_impl->xid, this);
    SetWindowText(title);
    return true;
}

void CWnd::DestroyWindow() {
    if (!m_impl) return;
    UnregisterWindow(m_hWnd);
    m_hWnd = 0;
    if (Dpy()) {
        if (m_impl->grabbed) {
            XUngrabKeyboard(Dpy(), CurrentTime);
            XUngrabPointer(Dpy(), CurrentTime);
        }
        if (m_impl->inputContext) XDestroyIC(m_impl->inputContext);
        XFreeGC(Dpy(), m_impl->gc);
        UnmapXid(m_impl->xid);
        XDestroyWindow(Dpy(), m_impl->xid);
        XFlush(Dpy());
    }
    m_impl.reset();
}

void CWnd::ShowWindow(bool activate) {
    if (!m_impl || m_impl->kind == WindowKind::Hidden) return;
    m_impl->shown = true;
    m_impl->activeReported = false;
    if (activate) m_impl->wantGrab = m_impl->kind == WindowKind::Overlay;
    XMapRaised(Dpy(), m_impl->xid);
    if (activate && m_impl->viewable) SetForegroundWindow();
}

void CWnd::HideWindow() {
    if (!m_impl || !m_impl->shown) return;
    m_impl->shown = false;
    m_impl->wantGrab = false;
    KillTimer(kGrabRetryTimer);
    if (m_impl->grabbed) {
        XUngrabKeyboard(Dpy(), CurrentTime);
        XUngrabPointer(Dpy(), CurrentTime);
        m_impl->grabbed = false;
    }
    XUnmapWindow(Dpy(), m_impl->xid);
    XFlush(Dpy());
}

bool CWnd::IsWindowVisible() const { return m_impl && m_impl->shown; }

bool CWnd::IsIconic() const { return m_impl && m_impl->iconic; }

void CWnd::SetForegroundWindow() {
    if (!m_impl || !m_impl->shown) return;
    XRaiseWindow(Dpy(), m_impl->xid);
    if (m_impl->kind == WindowKind::Overlay) {
        m_impl->wantGrab = true;
        TryGrab(*m_impl);
    } else if (m_impl->viewable) {
        XSetInputFocus(Dpy(), m_impl->xid, RevertToParent, CurrentTime);
    }
}

void CWnd::MoveWindow(const RECT& rect) {
    if (!m_impl || IsRectEmpty(rect) || m_impl->kind == WindowKind::Hidden) return;
    m_impl->rect = rect;
    XMoveResizeWindow(Dpy(), m_impl->xid, rect.left, rect.top, unsigned(RectWidth(rect)),
                      unsigned(RectHeight(rect)));
}

RECT CWnd::GetWindowRect() const { return m_impl ? m_impl->rect : RECT{}; }

void CWnd::SetWindowText(const std::wstring& title) {
    m_strTitle = title;
    if (m_impl) SetTitleProperties(m_impl->xid, title);
}

void CWnd::SetCursor(CursorId cursor) {
    if (!m_impl) return;
    Cursor c = CursorFor(cursor);
    XDefineCursor(Dpy(), m_impl->xid, c);
    // During a pointer grab the grab's cursor is the one shown.
    if (m_impl->grabbed) XChangeActivePointerGrab(Dpy(), kPointerGrabMask, c, CurrentTime);
}

void CWnd::SetFrame(const CDib* frame) {
    if (m_impl) m_impl->frame = frame;
}

void CWnd::PushFrame(const RECT* dirty) {
    if (!m_impl || !m_impl->frame) return;
    PaintFrame(*m_impl, dirty ? *dirty : RECT{0, 0, m_impl->frame->Width(), m_impl->frame->Height()});
}

namespace x11 {

void PaintFrame(WindowImpl& impl, const RECT& area) {
    if (!impl.frame || !impl.viewable) return;
    PutDib(impl.xid, impl.gc, *impl.frame, area, area.left, area.top);
}

void ReportActivation(WindowImpl& impl, bool active) {
    if (impl.activeReported == active) return;
    impl.activeReported = active;
    impl.owner->OnActivate(active);  // may hide or destroy the window: touch nothing after
}

void TryGrab(WindowImpl& impl) {
    if (!impl.wantGrab || !impl.viewable) return;  // MapNotify calls again
    Display* dpy = Dpy();
    XSetInputFocus(dpy, impl.xid, RevertToParent, CurrentTime);
    int keyboard = XGrabKeyboard(dpy, impl.xid, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    int pointer = XGrabPointer(dpy, impl.xid, True, kPointerGrabMask, GrabModeAsync,
                               GrabModeAsync, None, None, CurrentTime);
    if (keyboard == GrabSuccess && pointer == GrabSuccess) {
        impl.grabbed = true;
        impl.grabAttempts = 0;
        impl.owner->KillTimer(kGrabRetryTimer);
        ReportActivation(impl, true);
        return;
    }
    // Another client (often the hotkey daemon that started us) still holds a grab.
    if (++impl.grabAttempts < kGrabAttempts) {
        impl.owner->SetTimer(kGrabRetryTimer, kGrabRetryMs);
        return;
    }
    impl.wantGrab = false;
    impl.owner->KillTimer(kGrabRetryTimer);
    impl.activeReported = true;  // so that the failure is reported as a loss
    ReportActivation(impl, false);
}

}  // namespace x11

namespace backend {
void OnBackendTimer(CWnd* window, std::uintptr_t id) {
    if (id == kGrabRetryTimer && window->Impl()) {
        window->KillTimer(kGrabRetryTimer);
        TryGrab(*window->Impl());
    }
}
}  // namespace backend

}  // namespace platform
