// Implements WaylandBackend.h: connecting, events, windows and screens. The instance
// lock and its socket are in WlInstance.cpp.
#include "platform/wayland/WaylandBackend.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wayland-client.h>

#include "platform/Messages.h"
#include "platform/StartupTrace.h"
#include "platform/WideUtf8.h"
#include "platform/wayland/KWinWindows.h"
#include "platform/wayland/SwayTree.h"
#include "platform/wayland/WlScreenGrab.h"

namespace platform::wayland {

// Hands out one backend for the whole process, which turns the program's window, input and screen
// calls into Wayland ones. Connect builds the parts and registers callbacks; from then on
// DispatchEvents brings compositor events through them to the handlers of the CWnd concerned. The
// way out runs from SetFrame and a push, or Flush, to the overlay or the layered surface.
// m_windows lists window records it does not own, and output changes, input and flushing all
// search it. m_screen holds the current layout and gives the origin and scale for converting
// coordinates.
Backend* OpenWaylandBackend(std::string& /*whyNot*/) {
    static WaylandBackend s_backend;
    return &s_backend;
}

namespace {

// The cast holds because CreateNativeWindow makes nothing but WlWindow. The result may be null,
// and callers check for it.
WlWindow* Native(const CWnd& window) { return static_cast<WlWindow*>(WindowNative::Of(window)); }

WlCursorShape ShapeOf(CursorId cursor) {
    switch (cursor) {
        case CursorId::Cross: return WlCursorShape::Crosshair;
        case CursorId::SizeNWSE: return WlCursorShape::SizeNwse;
        case CursorId::SizeNESW: return WlCursorShape::SizeNesw;
        case CursorId::SizeWE: return WlCursorShape::SizeWe;
        case CursorId::SizeNS: return WlCursorShape::SizeNs;
        case CursorId::SizeAll: return WlCursorShape::Move;
        case CursorId::IBeam: return WlCursorShape::Text;
        case CursorId::Arrow: break;
    }
    return WlCursorShape::Default;
}

// The stored descriptor is not used for dispatch: epoll only wakes the loop, and DispatchEvents
// then asks the sources itself. Descriptors of -1 are skipped, so an absent source needs no check
// at the call.
void AddToEpoll(int epollFd, int fd) {
    if (epollFd < 0 || fd < 0) return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
}

RECT ScaledRect(const RECT& r, int scale) {
    return RECT{r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}

// The zero timeout makes this a question and not a wait. A negative descriptor is simply not
// readable, as with m_nListenFd while nothing listens.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace

WaylandBackend::~WaylandBackend() { Disconnect(); }

bool WaylandBackend::Connect(bool /*openInputMethod*/, std::string& whyNot) {
    m_connection = CWlConnection::Connect();
    if (!m_connection) {
        whyNot = "cannot connect to the Wayland compositor";
        return false;
    }
    // KWin and GNOME offer no screen copy: their D-Bus screenshot services stand in (the
    // session bus is not opened where the overlay could not be shown anyway).
    if (!m_connection->Screencopy() && (m_connection->LayerShell() || m_connection->XdgWmBase()))
        m_serviceGrab = CServiceScreenGrab::Open();
    const std::string missing = m_connection->MissingProtocols(!m_serviceGrab);
    if (!missing.empty()) {
        whyNot = "the Wayland compositor does not offer " + missing;
        m_serviceGrab.reset();
        m_connection.reset();
        return false;
    }
    if (m_connection->Outputs().empty()) {
        whyNot = "the Wayland compositor has no outputs";
        m_connection.reset();
        return false;
    }
    UpdateScreen();
    m_connection->onOutputChanged = [this](const WlOutput& output, bool removed) {
        if (removed) {
            for (WlWindow* w : m_windows) {
                if (w->overlay) w->overlay->RemoveOutput(output);
                if (w->layered && w->layered->Output() == &output) w->layered.reset();
            }
        }
        UpdateScreen();
        // A window whose output went away comes back on one that is there.
        for (WlWindow* w : m_windows)
            if (w->kind == WindowKind::Layered && w->shown && !w->layered) ShowLayered(*w);
    };
    m_input = std::make_unique<CWlInput>(
        *m_connection,
        [this](wl_surface* surface, double x, double y, POINT& point) {
            WlWindow* overlay = ShownOverlay();
            return (overlay && overlay->overlay->SurfaceToFrame(surface, x, y, point)) ||
                   MapLayered(surface, x, y, point);
        },
        m_screen.scale);
    m_input->onPointer = [this](const WlPointerEvent& e) { OnPointer(e); };
    m_input->onKey = [this](const WlKeyEvent& e) { OnKey(e); };
    m_input->onKeyboardFocus = [this](bool focused) { OnKeyboardFocus(focused); };
    m_clipboard = CWlClipboard::Create(*m_connection);
    if (!m_clipboard) m_selection = CWlSelection::Create(*m_connection);
    OpenTextInput();
    // The other windows are known only to the compositor: sway tells them over its IPC.
    if (const char* sway = std::getenv("SWAYSOCK"); sway && AskSwayTree(sway)) m_swaySocket = sway;
    // KWin (whose screenshot service is there) tells them to a script of ours.
    m_bKWinWindows = m_serviceGrab && m_serviceGrab->Service() == ScreenService::KWin;
    m_nEpollFd = epoll_create1(EPOLL_CLOEXEC);
    AddToEpoll(m_nEpollFd, m_connection->Fd());
    AddToEpoll(m_nEpollFd, m_input->RepeatFd());
    return true;
}

void WaylandBackend::Disconnect() {
    ReleaseInstanceLock();
    for (WlWindow* w : m_windows) {
        w->overlay.reset();
        w->layered.reset();
    }
    m_pKeyWindow = nullptr;
    ForgetKeyboardQuestion();
    m_clipboard.reset();
    m_selection.reset();
    m_textInput.reset();
    m_serviceGrab.reset();
    m_input.reset();
    m_connection.reset();
    m_nScale = 0;
    if (m_nEpollFd >= 0) close(m_nEpollFd);
    m_nEpollFd = -1;
}

int WaylandBackend::ConnectionFd() { return m_nEpollFd; }

void WaylandBackend::DispatchEvents() {
    if (!m_connection) return;
    if (!m_connection->DispatchPending()) {
        // Nothing can be shown or read any more. A copy the program holds goes to the
        // helper, which serves it where the compositor is still there (only this
        // connection was lost); where it has gone, the helper ends at once. The program
        // then ends at once: its windows and threads are in no state to be torn down
        // (a thread still joinable ends the program by std::terminate in std::exit).
        std::fprintf(stderr, "The connection to the Wayland compositor was lost.\n");
        HandOverClipboard();
        ReleaseInstanceLock();
        std::_Exit(1);
    }
    // The keyboard went from one of the overlay's windows to another (GNOME focuses each
    // new one): no loss. Gone elsewhere: asked back (WlOverlayFocus.cpp).
    if (m_bOverlayKeyboardLeft) {
        m_bOverlayKeyboardLeft = false;
        WlWindow* overlay = ShownOverlay();
        if (overlay && !(m_input->HasKeyboardFocus() &&
                         overlay->overlay->OwnsSurface(m_input->KeyboardSurface())))
            AskForKeyboardBack(*overlay);
    }
    DeliverCloseRequests();
    if (m_input && Readable(m_input->RepeatFd())) m_input->OnRepeatTimer();
    if (Readable(m_nListenFd)) AcceptSecondStart();
}

// Events already read into libwayland's queue no longer make the socket readable, so a loop that
// only waited on the descriptor would sleep over them. prepare_read fails exactly when such events
// are queued. When it succeeds it announces a read, which must be cancelled or other readers would
// wait for it.
bool WaylandBackend::HasQueuedEvents() {
    if (!m_connection) return false;
    wl_display* display = m_connection->Display();
    if (wl_display_prepare_read(display) != 0) return true;
    wl_display_cancel_read(display);
    return false;
}

// Presents first and flushes second, so the requests of a first frame leave in the same go.
// libwayland keeps requests in a buffer until it is flushed.
void WaylandBackend::Flush() {
    for (WlWindow* w : m_windows)
        if (w->firstPresentDue) PushWholeFrame(*w->window);
    if (m_connection) wl_display_flush(m_connection->Display());
}

std::unique_ptr<WindowNative> WaylandBackend::CreateNativeWindow(CWnd& window, WindowKind kind,
                                                                 const RECT& rect) {
    auto native = std::make_unique<WlWindow>();
    native->window = &window;
    native->kind = kind;
    // An overlay ignores the rectangle it is given and covers the whole virtual screen.
    native->rect = kind == WindowKind::Overlay ? m_screen.rect : rect;
    // The overlay's surfaces are asked for now, before the screen grab that comes next:
    // the compositor configures them while it copies the screen.
    if (kind == WindowKind::Overlay) native->overlay = RequestOverlay();
    // A plain pointer to what the caller will own: DestroyNativeWindow has to take it out before
    // the record is freed.
    m_windows.push_back(native.get());
    return native;
}

void WaylandBackend::DestroyNativeWindow(CWnd& window) {
    WlWindow* native = Native(window);
    if (!native) return;
    const auto children = TakeXdgChildren(*native);
    if (m_composition.window == &window) SetCompositionHandler(window, {});
    DestroyOverlaySurfaces(*native);
    native->layered.reset();
    if (m_pKeyWindow == native) m_pKeyWindow = nullptr;
    std::erase(m_windows, native);
    ShowXdgChildrenAgain(children);
    Flush();
}

void WaylandBackend::ShowWindow(CWnd& window, bool /*activate*/) {
    WlWindow* native = Native(window);
    if (!native || native->shown) return;
    native->shown = true;
    if (native->kind == WindowKind::Layered) ShowLayered(*native);
    if (native->kind != WindowKind::Overlay) return;
    // The surfaces asked for at creation are used by the first show; HideWindow drops them, so a
    // later show has to ask again.
    if (!native->overlay) native->overlay = RequestOverlay();
    if (native->overlay && !native->overlay->WaitConfigured()) native->overlay.reset();
    if (!native->overlay) {
        std::fprintf(stderr, "The compositor did not give the capture its surfaces.\n");
        // Cleared before the handler runs, so the window already counts as hidden there and a
        // later ShowWindow is not taken for a repeat.
        native->shown = false;
        window.OnActivate(false);
        return;
    }
    // A push of the whole frame usually follows the map at once: one present serves both
    // (a second would fill a second buffer of the whole screen before the first is back).
    native->firstPresentDue = true;
}

std::unique_ptr<CWlOverlay> WaylandBackend::RequestOverlay() {
    if (!m_connection) return nullptr;
    const auto outputs = m_connection->Outputs();
    return CWlOverlay::Request(*m_connection, outputs, ScreenOf(outputs));
}

void WaylandBackend::HideWindow(CWnd& window) {
    WlWindow* native = Native(window);
    if (!native) return;
    native->shown = false;
    native->dragging = false;
    native->firstPresentDue = false;
    const auto children = TakeXdgChildren(*native);
    UpdateTextInput();  // while its surfaces still have the text-input focus
    DestroyOverlaySurfaces(*native);
    native->layered.reset();
    if (m_pKeyWindow == native) m_pKeyWindow = nullptr;
    ShowXdgChildrenAgain(children);
    Flush();
}

bool WaylandBackend::IsWindowVisible(const CWnd& window) {
    const WlWindow* native = Native(window);
    return native && native->shown;
}

void WaylandBackend::MoveWindow(CWnd& window, const RECT& rect) {
    WlWindow* native = Native(window);
    // The overlay stays on the whole virtual screen; only the other kinds move.
    if (!native || native->kind == WindowKind::Overlay) return;
    native->rect = rect;
    PlaceLayered(*native);
}

RECT WaylandBackend::GetWindowRect(const CWnd& window) {
    const WlWindow* native = Native(window);
    return native ? native->rect : RECT{};
}

void WaylandBackend::SetCursor(CWnd& window, CursorId cursor) {
    const WlWindow* native = Native(window);
    if (native && (native->overlay || native->layered) && m_input)
        m_input->SetCursor(ShapeOf(cursor));
}

// Keeps the pointer without copying the pixels. The frame must stay alive until it is replaced,
// since Flush may read it long after this call.
void WaylandBackend::SetFrame(CWnd& window, const CDib* frame) {
    if (WlWindow* native = Native(window)) native->frame = frame;
}

// The dirty rectangles count only for an overlay that has had its first present. A layered window
// is presented as a whole, and a first present needs the full frame because the compositor has no
// earlier picture to add to.
void WaylandBackend::PushFrame(CWnd& window, std::span<const RECT> dirty) {
    WlWindow* native = Native(window);
    if (native && native->layered) return PresentLayered(*native);
    if (native && native->firstPresentDue) return PushWholeFrame(window);
    if (!native || !native->shown || !native->overlay || !native->frame) return;
    native->overlay->Present(*native->frame, std::vector<RECT>(dirty.begin(), dirty.end()));
}

void WaylandBackend::PushWholeFrame(CWnd& window) {
    WlWindow* native = Native(window);
    if (native && native->layered) return PresentLayered(*native);
    if (!native || !native->shown || !native->overlay || !native->frame) return;
    // Cleared only after the checks above, so a window shown before it has a frame keeps its first
    // present due for a later push or flush.
    native->firstPresentDue = false;
    native->overlay->Present(*native->frame,
                             {RECT{0, 0, native->frame->Width(), native->frame->Height()}});
}

void WaylandBackend::AskForFirstPicture() {
    if (!m_serviceGrab || !m_connection || m_bAskedFirstPicture) return;
    m_bAskedFirstPicture = true;
    m_serviceGrab->AskAhead(OutputGeometries(m_connection->Outputs()));
    TraceStartup("screen asked for");
}

void WaylandBackend::UpdateScreen() {
    if (!m_connection) return;
    m_screen = ScreenOf(m_connection->Outputs());
    if (m_nScale == 0) m_nScale = m_screen.scale;
}

VirtualScreen WaylandBackend::ScreenOf(const std::vector<const WlOutput*>& outputs) const {
    return BuildVirtualScreen(OutputGeometries(outputs), m_nScale);
}

RECT WaylandBackend::GetVirtualScreenRect() { return m_screen.rect; }

std::vector<MonitorInfo> WaylandBackend::GetMonitors() {
    std::vector<MonitorInfo> monitors;
    if (!m_connection) return monitors;
    const auto outputs = m_connection->Outputs();
    // Both lists run in the same output order, and the loop stops at the shorter one. The first
    // output is marked as the primary monitor, the same one GetWorkArea returns.
    for (std::size_t i = 0; i < outputs.size() && i < m_screen.outputs.size(); ++i)
        monitors.push_back({outputs[i]->name, m_screen.outputs[i], outputs[i]->physicalWidthMm,
                            i == 0});
    return monitors;
}

std::vector<NativeWindow> WaylandBackend::ListDesktopWindows() {
    if (m_bKWinWindows && m_serviceGrab)
        if (auto windows = ListKWinDesktopWindows(m_serviceGrab->Bus(), m_screen.scale))
            return *windows;
    std::vector<NativeWindow> windows;
    const auto tree = m_swaySocket.empty() ? std::nullopt : AskSwayTree(m_swaySocket);
    if (!tree) {
        static bool s_bSaid = false;
        if (!s_bSaid)
            std::fprintf(stderr, "This compositor does not tell the other windows: selection "
                                 "is free, without window candidates.\n");
        s_bSaid = true;
        return windows;
    }
    const int scale = m_screen.scale;
    for (const SwayWindow& w : ParseSwayTree(*tree)) {
        if (w.pid == getpid()) continue;
        NativeWindow window;
        window.handle = std::uint64_t(w.id);
        window.rect = ScaledRect(w.logical, scale);
        // What the accessibility service needs to place the window's controls, which
        // applications on Wayland report relative to their own surface.
        window.client = ScaledRect(w.content, scale);
        window.pid = std::uint32_t(std::max(w.pid, 0));
        window.unitScale = scale;
        window.title = w.title;
        windows.push_back(std::move(window));
    }
    return windows;
}

RECT WaylandBackend::GetWorkArea() {
    return m_screen.outputs.empty() ? m_screen.rect : m_screen.outputs.front();
}

RECT WaylandBackend::GetWorkAreaAt(POINT point) {
    for (const RECT& output : m_screen.outputs)
        if (PtInRect(output, point)) return output;
    return GetWorkArea();
}

// The program's pixels are the largest output scale's, and so is its text.
double WaylandBackend::GetDesktopDpi() { return 96.0 * m_screen.scale; }

bool WaylandBackend::GrabScreen(const RECT& source, CDib& dib,
                                const std::function<void()>& whileWaiting,
                                const std::function<void()>& /*onceAsked*/) {
    if (!m_connection) return false;
    const auto outputs = m_connection->Outputs();
    const auto geometries = OutputGeometries(outputs);
    const VirtualScreen screen = BuildVirtualScreen(geometries, m_nScale);
    std::unique_ptr<CDib> composed;
    if (m_serviceGrab) {
        std::string whyNot;
        const bool whole = source == screen.rect && dib.Width() == RectWidth(source) &&
                           dib.Height() == RectHeight(source);
        if (whole && m_serviceGrab->GrabInto(screen, geometries, dib, whileWaiting, whyNot)) return true;
        if (!whole) composed = m_serviceGrab->Grab(screen, geometries, whileWaiting, whyNot);
        if (!composed) std::fprintf(stderr, "%s\n", whyNot.c_str());
    } else if (source == screen.rect) {
        // The whole screen, as the overlay asks for it: put together in place.
        return GrabVirtualScreenInto(*m_connection, outputs, screen, dib, whileWaiting);
    } else if (auto pictures = GrabOutputs(*m_connection, outputs, whileWaiting); !pictures.empty()) {
        composed = ComposeVirtualScreen(screen, pictures);
    }
    if (!composed) return false;
    for (int y = 0; y < dib.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dib.Row(y));
        std::fill(row, row + dib.Width(), 0xFF000000u);
        const int fromY = source.top + y - screen.rect.top;
        if (fromY < 0 || fromY >= composed->Height()) continue;
        const int fromX = std::max(0, source.left - screen.rect.left);
        const int toX = fromX - (source.left - screen.rect.left);
        const int count = std::min(dib.Width() - toX, composed->Width() - fromX);
        if (count > 0)
            std::memcpy(row + toX, composed->Row(fromY) + std::size_t(fromX) * 4,
                        std::size_t(count) * 4);
    }
    return true;
}

POINT WaylandBackend::GetCursorPos() {
    return m_ptPointer;
}

std::int16_t WaylandBackend::GetKeyState(UINT virtualKey) {
    const bool down = std::find(m_keysDown.begin(), m_keysDown.end(), virtualKey) != m_keysDown.end();
    // Sets the high bit, as Win32 does for a key that is down, so a test for a negative value
    // works. The toggle bit is not reported.
    return down ? std::int16_t(-0x8000) : 0;
}

// Requires both the flag and the surfaces, because ShowWindow sets shown before the compositor has
// configured them.
WlWindow* WaylandBackend::ShownOverlay() const {
    for (WlWindow* w : m_windows)
        if (w->kind == WindowKind::Overlay && w->shown && w->overlay) return w;
    return nullptr;
}

void WaylandBackend::OnPointer(const WlPointerEvent& e) {
    if (e.kind == WlPointerEvent::Kind::ButtonDown && PutAwayOnPress(true, e.surface)) return;
    WlWindow* native = ShownOverlay();
    if (native && !native->overlay->OwnsSurface(e.surface)) native = nullptr;
    if (!native) native = LayeredOf(e.surface);
    if (!native) return;
    // The overlay's rect is the virtual screen it was made for, which stays its frame's
    // place while outputs come and go (the virtual screen's corner with them).
    m_ptPointer = POINT{native->rect.left + e.point.x, native->rect.top + e.point.y};
    if (native->kind != WindowKind::Overlay && !DragLayered(*native, e)) return;
    CWnd& window = *native->window;
    UINT flags = 0;
    if (e.buttons & 1) flags |= MK_LBUTTON;
    if (e.buttons & 2) flags |= MK_MBUTTON;
    if (e.buttons & 4) flags |= MK_RBUTTON;
    if (e.modifiers & kWlShift) flags |= MK_SHIFT;
    if (e.modifiers & kWlControl) flags |= MK_CONTROL;
    const POINT pt = e.point;
    switch (e.kind) {
        case WlPointerEvent::Kind::Enter:
        case WlPointerEvent::Kind::Motion: window.OnMouseMove(flags, pt); break;
        case WlPointerEvent::Kind::Leave: window.OnMouseLeave(); break;
        case WlPointerEvent::Kind::ButtonDown:
            if (e.button == 1) {
                if (native->clicks.OnPress(e.timeMs, pt, DoubleClickSettings{}))
                    window.OnLButtonDblClk(flags, pt);
                else
                    window.OnLButtonDown(flags, pt);
            } else if (e.button == 3) {
                native->clicks.Reset();
                window.OnRButtonDown(flags, pt);
            }
            break;
        case WlPointerEvent::Kind::ButtonUp:
            if (e.button == 1) window.OnLButtonUp(flags, pt);
            if (e.button == 3) window.OnRButtonUp(flags, pt);
            break;
        case WlPointerEvent::Kind::Wheel: window.OnMouseWheel(flags, e.wheel, pt); break;
    }
}

void WaylandBackend::OnKey(const WlKeyEvent& e) {
    const UINT vk = VirtualKeyFromKeysym(e.keysym);
    if (vk && e.down && !e.repeat) m_keysDown.push_back(vk);
    if (vk && !e.down) std::erase(m_keysDown, vk);
    if (e.down && !e.repeat) PutAwayOnPress(false);
    // The keys go to the window whose surface has the keyboard (the question shown while
    // the overlay is behind the save dialog), else to the overlay.
    WlWindow* native = m_pKeyWindow;
    if (!native) native = ShownOverlay();
    if (!native) return;
    CWnd& window = *native->window;
    const WindowHandle handle = window.GetSafeHwnd();
    if (!e.down) {
        if (vk) window.OnKeyUp(vk);
        return;
    }
    if (vk) window.OnKeyDown(vk);
    // The key handler may have ended the window.
    if (!e.text.empty() && FromHandle(handle)) window.OnChar(Utf8ToWide(e.text));
}

void WaylandBackend::OnKeyboardFocus(bool focused) {
    WlWindow* had = m_pKeyWindow;
    m_pKeyWindow = focused ? LayeredOf(m_input->KeyboardSurface()) : nullptr;
    if (focused) {
        if (m_pKeyWindow) m_pKeyWindow->window->OnActivate(true);
        return;
    }
    m_keysDown.clear();
    if (had) {
        had->window->OnActivate(false);
        return;
    }
    // The compositor took the keyboard from the overlay: asked back, unless it comes to
    // another of the overlay's surfaces among the events at hand.
    if (ShownOverlay()) m_bOverlayKeyboardLeft = true;
}

}  // namespace platform::wayland
