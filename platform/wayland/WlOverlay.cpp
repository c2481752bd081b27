// Implements WlOverlay.h with zwlr_layer_shell_v1 (else xdg-shell) and wl_shm.
#include "platform/wayland/WlOverlay.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

#include <wayland-client.h>

#include "platform/wayland/WlShmBuffer.h"
#include "platform/wayland/WlShmDib.h"
#include "platform/wayland/WlXdgSurface.h"
#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"

namespace platform::wayland {

namespace {

// Two buffers take turns; a third is made only when the compositor holds both.
constexpr std::size_t kMaxBuffers = 3;
// A buffer's list of stale rectangles becomes their bounding box beyond this many.
constexpr std::size_t kMaxStaleRects = 16;
// How long a frame waits for the compositor to give a buffer back before it is dropped.
constexpr int kReleaseWaitMs = 1000;

// Edges are half-open: rectangles that only touch, such as one ending at 100 and one starting at
// 100, do not overlap and give the zero rectangle.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return RECT{};
    return r;
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The list must not be empty, because the first element seeds the result.
RECT Bounds(const std::vector<RECT>& rects) {
    RECT r = rects.front();
    for (const RECT& other : rects) {
        r.left = std::min(r.left, other.left);
        r.top = std::min(r.top, other.top);
        r.right = std::max(r.right, other.right);
        r.bottom = std::max(r.bottom, other.bottom);
    }
    return r;
}

// Reads, without waiting, what the compositor has sent by now into the queues of the
// objects it is for (dispatching queue's): frame callbacks and releases keep coming while
// frames follow each other with no pass of the event loop in between, and a compositor
// whose messages go unread for long enough ends the connection.
void ReadArrivedEvents(wl_display* display, wl_event_queue* queue) {
    while (wl_display_prepare_read_queue(display, queue) != 0)
        wl_display_dispatch_queue_pending(display, queue);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    wl_display_dispatch_queue_pending(display, queue);
}

// Buffers take turns, so each falls behind the latest frame by a different amount and keeps its
// own list.
struct SurfaceBuffer {
    std::unique_ptr<CWlShmBuffer> shm;
    // Rectangles (buffer coordinates) where the buffer does not hold the latest frame.
    std::vector<RECT> stale;
};

}  // namespace

struct CWlOverlay::OutputSurface {
    const WlOutput* output = nullptr;
    RECT frameRect{};  // the output's part of the frame, frame coordinates
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    std::unique_ptr<CWlXdgSurface> xdg;  // without a layer shell
    bool configured = false;
    bool closed = false;
    // Frame callbacks not yet done: their events name this surface, so they go with it.
    std::vector<wl_callback*> framesInFlight;
    std::vector<SurfaceBuffer> buffers;
    // A frame in shm memory is shown through a buffer over its own pixels (frameSerial
    // names that memory) instead of copies of it. Its changes while a commit is still on
    // its way to the screen wait here (buffer coordinates) for that commit's frame
    // callback: the compositor sets the pace, and requests never pile up in the socket.
    wl_buffer* frameBuffer = nullptr;
    std::uint64_t frameSerial = 0;
    std::vector<RECT> pendingDamage;

    ~OutputSurface() {
        for (wl_callback* callback : framesInFlight) wl_callback_destroy(callback);
        if (layer) zwlr_layer_surface_v1_destroy(layer);
        xdg.reset();
        if (surface) wl_surface_destroy(surface);
        if (frameBuffer) wl_buffer_destroy(frameBuffer);
    }
    bool Configured() const { return xdg ? xdg->Configured() : configured; }
    bool Closed() const { return xdg ? xdg->Closed() : closed; }

    static void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t,
                          uint32_t) {
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        static_cast<OutputSurface*>(data)->configured = true;
    }
    static void Closed(void* data, zwlr_layer_surface_v1*) {
        static_cast<OutputSurface*>(data)->closed = true;
    }
    static void FrameDone(void* data, wl_callback* callback, uint32_t) {
        auto& s = *static_cast<OutputSurface*>(data);
        std::erase(s.framesInFlight, callback);
        wl_callback_destroy(callback);
        if (s.framesInFlight.empty() && s.frameBuffer && !s.pendingDamage.empty()) {
            s.Commit(s.frameBuffer, s.pendingDamage);
            s.pendingDamage.clear();
        }
    }
    // Attaches buffer with damage (buffer coordinates) and commits, asking for a frame
    // callback.
    void Commit(wl_buffer* buffer, const std::vector<RECT>& damage) {
        wl_surface_attach(surface, buffer, 0, 0);
        for (const RECT& r : damage)
            wl_surface_damage_buffer(surface, r.left, r.top, RectWidth(r), RectHeight(r));
        wl_callback* frameDone = wl_surface_frame(surface);
        wl_callback_add_listener(frameDone, &kFrameListener, this);
        framesInFlight.push_back(frameDone);
        wl_surface_commit(surface);
    }
    static constexpr zwlr_layer_surface_v1_listener kLayerListener = {Configure, Closed};
    static constexpr wl_callback_listener kFrameListener = {FrameDone};
};

// The blocking form: Request followed by WaitConfigured.
std::unique_ptr<CWlOverlay> CWlOverlay::Create(CWlConnection& connection,
                                               const std::vector<const WlOutput*>& outputs,
                                               const VirtualScreen& screen) {
    auto overlay = Request(connection, outputs, screen);
    if (!overlay || !overlay->WaitConfigured()) return nullptr;
    return overlay;
}

std::unique_ptr<CWlOverlay> CWlOverlay::Request(CWlConnection& connection,
                                                const std::vector<const WlOutput*>& outputs,
                                                const VirtualScreen& screen) {
    if ((!connection.LayerShell() && !connection.XdgWmBase()) || !connection.Compositor() ||
        outputs.size() != screen.outputs.size())
        return nullptr;
    std::unique_ptr<CWlOverlay> overlay(new CWlOverlay);
    overlay->m_pConnection = &connection;
    overlay->m_screen = screen;
    overlay->m_pReleaseQueue = wl_display_create_queue(connection.Display());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        auto s = std::make_unique<OutputSurface>();
        s->output = outputs[i];
        s->frameRect = screen.outputs[i];
        s->frameRect.left -= screen.rect.left;
        s->frameRect.right -= screen.rect.left;
        s->frameRect.top -= screen.rect.top;
        s->frameRect.bottom -= screen.rect.top;
        s->surface = wl_compositor_create_surface(connection.Compositor());
        // The program's pixels are the largest scale's; the compositor scales the
        // buffers of outputs with a smaller one down.
        wl_surface_set_buffer_scale(s->surface, screen.scale);
        if (!connection.LayerShell()) {
            // A fullscreen window per output; the compositor gives the keyboard to one of
            // them (WaylandBackend follows it across the overlay's surfaces).
            s->xdg = CWlXdgSurface::Fullscreen(connection, s->surface, *outputs[i]);
            wl_surface_commit(s->surface);
            overlay->m_surfaces.push_back(std::move(s));
            continue;
        }
        s->layer = zwlr_layer_shell_v1_get_layer_surface(
            connection.LayerShell(), s->surface, outputs[i]->output,
            ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "tesselshot");
        zwlr_layer_surface_v1_add_listener(s->layer, &OutputSurface::kLayerListener, s.get());
        zwlr_layer_surface_v1_set_anchor(s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // -1: over panels too, whatever space they keep for themselves.
        zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
        // The keyboard goes to the first output's surface alone: with two exclusive
        // surfaces the compositor moves it from one to the other as they map, and a
        // leave of the overlay reads as a lost capture.
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            s->layer, i == 0 ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                             : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        wl_surface_commit(s->surface);
        overlay->m_surfaces.push_back(std::move(s));
    }
    wl_display_flush(connection.Display());
    return overlay;
}

void CWlOverlay::StepBehindWindows(bool behind) {
    m_bBehind = behind;
    for (std::size_t i = 0; i < m_surfaces.size(); ++i) {
        OutputSurface& s = *m_surfaces[i];
        // An xdg surface, or a layer shell that cannot move a surface: it stays where it is
        // and the dialog is behind it.
        if (!s.layer ||
            zwlr_layer_surface_v1_get_version(s.layer) < ZWLR_LAYER_SURFACE_V1_SET_LAYER_SINCE_VERSION)
            continue;
        zwlr_layer_surface_v1_set_layer(
            s.layer, behind ? ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM : ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY);
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            s.layer, !behind && i == 0 ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                       : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        wl_surface_commit(s.surface);
    }
    wl_display_flush(m_pConnection->Display());
}

bool CWlOverlay::AskForKeyboard() {
    if (m_surfaces.empty() || m_surfaces.front()->Closed() || !m_surfaces.front()->layer)
        return false;
    OutputSurface& s = *m_surfaces.front();
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        s.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    wl_surface_commit(s.surface);
    wl_display_flush(m_pConnection->Display());
    return true;
}

wl_surface* CWlOverlay::SurfaceOn(const WlOutput& output) const {
    for (const auto& s : m_surfaces)
        if (s->output == &output && !s->Closed()) return s->surface;
    return nullptr;
}

bool CWlOverlay::WaitConfigured() {
    return m_pConnection->DispatchUntil(
        [&] {
            for (const auto& s : m_surfaces)
                if (!s->Configured() && !s->Closed()) return false;
            return true;
        },
        5000);
}

// The surfaces own buffers whose events belong to the release queue, so they are cleared before
// that queue is destroyed. Left to the member destructors, they would outlive it.
CWlOverlay::~CWlOverlay() {
    m_surfaces.clear();
    if (m_pConnection) wl_display_flush(m_pConnection->Display());
    if (m_pReleaseQueue) wl_event_queue_destroy(m_pReleaseQueue);
}

bool CWlOverlay::Present(const CDib& frame, const std::vector<RECT>& damage) {
    std::vector<RECT> changed = damage;
    if (!m_bShown) changed = {RECT{0, 0, frame.Width(), frame.Height()}};
    bool ok = true;
    ReadArrivedEvents(m_pConnection->Display(), m_pReleaseQueue);
    for (auto& s : m_surfaces)
        if (!s->Closed()) ok = PresentOn(*s, frame, changed) && ok;
    m_bShown = true;
    wl_display_flush(m_pConnection->Display());
    return ok;
}

bool CWlOverlay::PresentOn(OutputSurface& s, const CDib& frame, const std::vector<RECT>& damage) {
    const RECT frameBounds{0, 0, frame.Width(), frame.Height()};
    const RECT area = Intersect(s.frameRect, frameBounds);
    // The damage that falls on this output, in its buffer's coordinates.
    std::vector<RECT> local;
    for (const RECT& d : damage) {
        RECT r = Intersect(d, area);
        if (IsEmpty(r)) continue;
        local.push_back(RECT{r.left - s.frameRect.left, r.top - s.frameRect.top,
                             r.right - s.frameRect.left, r.bottom - s.frameRect.top});
    }
    if (local.empty()) return true;
    if (const WlShmDibMemory* memory = ShmMemoryOf(frame)) {
        if (s.frameSerial != memory->serial) {
            if (s.frameBuffer) wl_buffer_destroy(s.frameBuffer);
            s.frameBuffer = CreateDibBuffer(m_pConnection->Shm(), frame, area.left, area.top,
                                            RectWidth(area), RectHeight(area),
                                            WL_SHM_FORMAT_XRGB8888);
            s.frameSerial = s.frameBuffer ? memory->serial : 0;
        }
        // Without one (a frame too large for a wl_shm pool) the frame is copied as below.
        if (s.frameBuffer) {
            if (s.framesInFlight.empty()) {
                s.Commit(s.frameBuffer, local);
            } else {
                s.pendingDamage.insert(s.pendingDamage.end(), local.begin(), local.end());
                if (s.pendingDamage.size() > kMaxStaleRects)
                    s.pendingDamage = {Bounds(s.pendingDamage)};
            }
            return true;
        }
    }
    for (auto& b : s.buffers) {
        b.stale.insert(b.stale.end(), local.begin(), local.end());
        if (b.stale.size() > kMaxStaleRects) b.stale = {Bounds(b.stale)};
    }
    auto findFree = [&] {
        return std::find_if(s.buffers.begin(), s.buffers.end(),
                            [](const SurfaceBuffer& b) { return !b.shm->Busy(); });
    };
    auto free = findFree();
    if (free == s.buffers.end() && s.buffers.size() >= kMaxBuffers) {
        // The compositor holds every buffer: wait for a release (only those events).
        m_pConnection->DispatchUntil([&] { return findFree() != s.buffers.end(); },
                                     kReleaseWaitMs, m_pReleaseQueue);
        free = findFree();
        if (free == s.buffers.end()) return false;
    }
    if (free == s.buffers.end()) {
        const int width = RectWidth(s.frameRect), height = RectHeight(s.frameRect);
        SurfaceBuffer fresh;
        fresh.shm = CWlShmBuffer::Create(m_pConnection->Shm(), width, height, width * 4,
                                         WL_SHM_FORMAT_XRGB8888, m_pReleaseQueue);
        if (!fresh.shm) return false;
        fresh.stale = {RECT{0, 0, width, height}};
        s.buffers.push_back(std::move(fresh));
        free = s.buffers.end() - 1;
    }
    CWlShmBuffer& shm = *free->shm;
    for (const RECT& r : free->stale) {
        const RECT clipped = Intersect(r, RECT{0, 0, RectWidth(area), RectHeight(area)});
        if (IsEmpty(clipped)) continue;
        const std::size_t bytes = std::size_t(RectWidth(clipped)) * 4;
        for (int y = clipped.top; y < clipped.bottom; ++y) {
            std::memcpy(shm.Row(y) + clipped.left * 4,
                        frame.Row(y + s.frameRect.top) + (clipped.left + s.frameRect.left) * 4,
                        bytes);
        }
    }
    free->stale.clear();
    s.Commit(shm.Buffer(), local);
    shm.MarkBusy();
    return true;
}

int CWlOverlay::FramesInFlight() const {
    int frames = 0;
    for (const auto& s : m_surfaces) frames += s->Closed() ? 0 : int(s->framesInFlight.size());
    return frames;
}

bool CWlOverlay::OwnsSurface(wl_surface* surface) const {
    return std::any_of(m_surfaces.begin(), m_surfaces.end(),
                       [&](const auto& s) { return s->surface == surface; });
}

// Scales the surface position to pixels, then adds the output's offset: local x 10 on an output at
// 1920 is frame x 1930. For a surface that is not the overlay's, point is left untouched.
bool CWlOverlay::SurfaceToFrame(wl_surface* surface, double x, double y, POINT& point) const {
    for (const auto& s : m_surfaces) {
        if (s->surface != surface) continue;
        const POINT local = LogicalToVirtual(m_screen, x, y);
        point = POINT{s->frameRect.left + local.x, s->frameRect.top + local.y};
        return true;
    }
    return false;
}

bool CWlOverlay::FrameToSurface(wl_surface* surface, const RECT& frame, RECT& local) const {
    for (const auto& s : m_surfaces) {
        if (s->surface != surface) continue;
        const int scale = m_screen.scale;
        const auto down = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
        const auto up = [&](int v) { return -down(-v); };
        local = RECT{down(frame.left - s->frameRect.left), down(frame.top - s->frameRect.top),
                     up(frame.right - s->frameRect.left), up(frame.bottom - s->frameRect.top)};
        return true;
    }
    return false;
}

void CWlOverlay::RemoveOutput(const WlOutput& output) {
    // The keyboard's surface going with its output: the compositor gives the keyboard to
    // no one (the surface's leave names no surface, as for one the program ends itself),
    // so the next surface asks for it.
    const bool keyboardsGoing = !m_surfaces.empty() && m_surfaces.front()->output == &output;
    std::erase_if(m_surfaces, [&](const auto& s) { return s->output == &output; });
    if (keyboardsGoing && !m_bBehind) AskForKeyboard();
}

bool CWlOverlay::AnySurfaceClosed() const {
    return std::any_of(m_surfaces.begin(), m_surfaces.end(),
                       [](const auto& s) { return s->Closed(); });
}

bool CWlOverlay::TakeCloseRequest() {
    bool asked = false;
    for (auto& s : m_surfaces) asked = (s->xdg && s->xdg->TakeCloseRequest()) || asked;
    return asked;
}

const CWlXdgSurface* CWlOverlay::XdgSurfaceOn(const WlOutput& output) const {
    for (const auto& s : m_surfaces)
        if (s->output == &output && !s->Closed()) return s->xdg.get();
    return nullptr;
}

}  // namespace platform::wayland
