// Implements X11Backend::DispatchEvents: X events become calls of the CWnd handlers.
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <functional>
#include <vector>

#include "platform/DoubleClick.h"
#include "platform/WideUtf8.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopSettings.h"
#include "platform/x11/X11Events.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Window.h"
#include "platform/x11/X11WindowStyle.h"
#include "platform/x11/XSettings.h"

namespace platform::x11 {
namespace {

constexpr int kWheelDelta = 120;

std::vector<std::function<bool(XEvent&)>>& Filters() {
    static std::vector<std::function<bool(XEvent&)>> s_filters;
    return s_filters;
}

UINT MouseFlags(unsigned state) {
    UINT flags = 0;
    if (state & Button1Mask) flags |= MK_LBUTTON;
    if (state & Button2Mask) flags |= MK_MBUTTON;
    if (state & Button3Mask) flags |= MK_RBUTTON;
    if (state & ShiftMask) flags |= MK_SHIFT;
    if (state & ControlMask) flags |= MK_CONTROL;
    return flags;
}

// The desktop's double-click time and distance, from the XSETTINGS manager when one runs
// (read once: the values hardly ever change while a capture runs).
const DoubleClickSettings& DesktopDoubleClick() {
    static const DoubleClickSettings s_settings =
        DoubleClickSettingsFrom(ParseXSettingsIntegers(ReadDesktopXSettings()));
    return s_settings;
}

void OnButtonPress(CWnd& window, const XButtonEvent& e) {
    POINT pt{e.x, e.y};
    UINT flags = MouseFlags(e.state);
    switch (e.button) {
        case Button1:
            if (WindowImpl::Of(window)->clicks.OnPress(std::uint32_t(e.time), pt,
                                                       DesktopDoubleClick()))
                window.OnLButtonDblClk(flags | MK_LBUTTON, pt);
            else
                window.OnLButtonDown(flags | MK_LBUTTON, pt);
            break;
        case Button3:
            WindowImpl::Of(window)->clicks.Reset();
            window.OnRButtonDown(flags | MK_RBUTTON, pt);
            break;
        case Button4: window.OnMouseWheel(flags, kWheelDelta, pt); break;
        case Button5: window.OnMouseWheel(flags, -kWheelDelta, pt); break;
        default: break;
    }
}

void OnButtonRelease(CWnd& window, const XButtonEvent& e) {
    POINT pt{e.x, e.y};
    UINT flags = MouseFlags(e.state) & ~UINT(e.button == Button1 ? MK_LBUTTON : MK_RBUTTON);
    if (e.button == Button1) window.OnLButtonUp(flags, pt);
    if (e.button == Button3) window.OnRButtonUp(flags, pt);
}

int g_nKeyEventModifiers = -1;

// While a key press is handled, GetKeyState answers for the modifiers as they were when
// the key went down, as Windows answers for the message being handled: a quick tap of
// Control+C may be over before its handler asks.
// The event's state is the one before the press: a modifier's own press counts too.
class KeyEventScope {
public:
    KeyEventScope(unsigned state, UINT virtualKey) : m_nSaved(g_nKeyEventModifiers) {
        state &= 0xFF;
        switch (virtualKey) {
            case VK_SHIFT: state |= ShiftMask; break;
            case VK_CONTROL: state |= ControlMask; break;
            case VK_MENU: state |= Mod1Mask; break;
            default: break;
        }
        g_nKeyEventModifiers = int(state);
    }
    ~KeyEventScope() { g_nKeyEventModifiers = m_nSaved; }
    KeyEventScope(const KeyEventScope&) = delete;
    KeyEventScope& operator=(const KeyEventScope&) = delete;

private:
    int m_nSaved;
};

void OnKeyPress(CWnd& window, XKeyEvent& e) {
    WindowHandle hWnd = window.GetSafeHwnd();
    std::string buffer(64, '\0');
    KeySym sym = NoSymbol;
    Status status = XLookupNone;
    int length;
    std::string typedBefore;
    if (LookupKeyTypedBeforeMappingChange(e, sym, typedBefore)) {
        buffer = typedBefore;
        length = int(buffer.size());
        status = length > 0 ? XLookupBoth : XLookupKeySym;
    } else if (XIC ic = WindowImpl::Of(window)->inputContext) {
        length = Xutf8LookupString(ic, &e, buffer.data(), int(buffer.size()), &sym, &status);
        // An input method can commit a whole phrase at once: ask again with room for it.
        if (status == XBufferOverflow) {
            buffer.assign(std::size_t(length) + 1, '\0');
            length = Xutf8LookupString(ic, &e, buffer.data(), int(buffer.size()), &sym, &status);
        }
    } else {
        length = XLookupString(&e, buffer.data(), int(buffer.size()), &sym, nullptr);
        status = length > 0 ? XLookupBoth : XLookupKeySym;
    }
    const UINT vk =
        status == XLookupKeySym || status == XLookupBoth ? VirtualKeyFromKeysym(sym) : 0;
    const KeyEventScope scope(e.state, vk);
    if (vk) window.OnKeyDown(vk);
    // The key handler may have destroyed the window.
    if (!FromHandle(hWnd) || length <= 0 || (status != XLookupChars && status != XLookupBoth))
        return;
    std::wstring text = Utf8ToWide(buffer.substr(0, std::size_t(length)));
    // Control characters arrive as keys, not as typed text.
    std::erase_if(text, [](wchar_t c) { return c < 0x20 || c == 0x7F; });
    if (!text.empty()) window.OnChar(text);
}

bool IsRealFocusChange(const XFocusChangeEvent& e) {
    return (e.mode == NotifyNormal || e.mode == NotifyWhileGrabbed) &&
           e.detail != NotifyInferior && e.detail != NotifyPointer;
}

void OnConfigure(CWnd& window, const XConfigureEvent& e) {
    WindowImpl& impl = *WindowImpl::Of(window);
    int x = e.x, y = e.y;
    Window child;
    // A window manager's frame makes the event's position relative to the frame.
    if (!e.send_event) XTranslateCoordinates(Dpy(), impl.xid, Root(), 0, 0, &x, &y, &child);
    RECT r{x, y, x + e.width, y + e.height};
    RECT old = impl.rect;
    impl.rect = r;
    WindowHandle hWnd = window.GetSafeHwnd();
    if (r.left != old.left || r.top != old.top) window.OnMove(r.left, r.top);
    if (FromHandle(hWnd) && (RectWidth(r) != RectWidth(old) || RectHeight(r) != RectHeight(old)))
        window.OnSize(RectWidth(r), RectHeight(r));
}

// The window manager may move its frame while it takes the window on without telling the
// window (the notice it sends can come before the real event, which is then read against a
// frame not yet placed). Once mapped the frame is in place: ask where the window is.
void RefreshRootPosition(CWnd& window) {
    WindowImpl& impl = *WindowImpl::Of(window);
    int x = 0, y = 0;
    Window child;
    if (!XTranslateCoordinates(Dpy(), impl.xid, Root(), 0, 0, &x, &y, &child)) return;
    if (x == impl.rect.left && y == impl.rect.top) return;
    impl.rect = RECT{x, y, x + RectWidth(impl.rect), y + RectHeight(impl.rect)};
    window.OnMove(x, y);
}

void OnClientMessage(CWnd& window, const XClientMessageEvent& e) {
    const Atoms& atoms = AtomsOf();
    if (e.message_type == atoms.wmProtocols && Atom(e.data.l[0]) == atoms.wmDeleteWindow) {
        window.OnMessage(WM_CLOSE, 0, 0);
    } else if (e.message_type == atoms.programMessage && e.format == 32) {
        auto message = UINT(e.data.l[0]);
        if (window.AcceptsMessageFromOtherProcesses(message))
            window.OnMessage(message, WPARAM(e.data.l[1]), LPARAM(e.data.l[2]));
    }
}

void Dispatch(CWnd& window, XEvent& ev) {
    WindowImpl& impl = *WindowImpl::Of(window);
    switch (ev.type) {
        case Expose: {
            const XExposeEvent& e = ev.xexpose;
            impl.exposed.push_back(RECT{e.x, e.y, e.x + e.width, e.y + e.height});
            // count tells how many more follow in this burst: paint them in one go.
            if (e.count == 0) {
                PaintFrame(impl, impl.exposed);
                impl.exposed.clear();
            }
            break;
        }
        case ButtonPress: OnButtonPress(window, ev.xbutton); break;
        case ButtonRelease: OnButtonRelease(window, ev.xbutton); break;
        case MotionNotify: {
            // Only the latest position matters; older ones would make the overlay lag.
            // Merge only the motions queued right behind this one: pulling a later one
            // ahead of a press or release still queued would turn a drag into a click.
            XEvent next;
            while (XEventsQueued(Dpy(), QueuedAfterReading) > 0) {
                XPeekEvent(Dpy(), &next);
                if (next.type != MotionNotify || next.xmotion.window != impl.xid) break;
                XNextEvent(Dpy(), &ev);
            }
            window.OnMouseMove(MouseFlags(ev.xmotion.state), POINT{ev.xmotion.x, ev.xmotion.y});
            break;
        }
        case LeaveNotify:
            if (ev.xcrossing.mode == NotifyNormal) window.OnMouseLeave();
            break;
        case KeyPress: OnKeyPress(window, ev.xkey); break;
        case KeyRelease: {
            KeySym sym = NoSymbol;
            std::string text;
            if (!LookupKeyTypedBeforeMappingChange(ev.xkey, sym, text))
                sym = XLookupKeysym(&ev.xkey, 0);
            if (UINT vk = VirtualKeyFromKeysym(sym)) window.OnKeyUp(vk);
            break;
        }
        case FocusIn:
            if (impl.inputContext) XSetICFocus(impl.inputContext);
            if (impl.kind != WindowKind::Overlay && IsRealFocusChange(ev.xfocus))
                ReportActivation(impl, true);
            break;
        case FocusOut:
            if (impl.inputContext) XUnsetICFocus(impl.inputContext);
            if (impl.shown && IsRealFocusChange(ev.xfocus) && !TakeFocusBack(impl))
                ReportActivation(impl, false);
            break;
        case MapNotify:
            impl.viewable = true;
            impl.iconic = false;
            OnWindowMapped(impl);
            TryGrab(impl);  // an overlay's; may end it
            if (impl.kind != WindowKind::Overlay) RefreshRootPosition(window);  // may destroy it
            break;
        case UnmapNotify:
            impl.viewable = false;
            impl.pointerHeld = false;  // the server ends a grab on a window it unmaps
            impl.grabbed = false;
            if (impl.shown) {
                // Not our doing: iconified by the window manager, or taken off the screen.
                impl.iconic = true;
                ReportActivation(impl, false);
            }
            break;
        case ConfigureNotify: OnConfigure(window, ev.xconfigure); break;
        case ClientMessage: OnClientMessage(window, ev.xclient); break;
        default: break;
    }
}

}  // namespace

int KeyEventModifiers() {
    return g_nKeyEventModifiers;
}

void AddEventFilter(std::function<bool(XEvent&)> filter) { Filters().push_back(std::move(filter)); }

void X11Backend::DispatchEvents() {
    Display* dpy = Dpy();
    if (!dpy) return;
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (XFilterEvent(&ev, None)) continue;  // taken by the input method
        if (ev.type == MappingNotify) {
            // The keyboard's layout changed: key lookups must see the new keysyms.
            OnKeyboardMappingNotify(ev.xmapping);
            continue;
        }
        if (FixesEventBase() >= 0 && ev.type == FixesEventBase() + XFixesSelectionNotify) {
            OnCompositorChanged();
            continue;
        }
        bool taken = false;
        for (auto& filter : Filters())
            if ((taken = filter(ev))) break;
        if (taken) continue;
        if (CWnd* window = WindowFromXid(ev.xany.window)) Dispatch(*window, ev);
    }
}

}  // namespace platform::x11
