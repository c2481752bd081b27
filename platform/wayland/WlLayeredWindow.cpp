// Implements WlLayeredWindow.h with zwlr_layer_shell_v1 (else xdg-shell), wl_subcompositor
// and wl_shm.
#include "platform/wayland/WlLayeredWindow.h"

#include <algorithm>
#include <cstring>

#include <wayland-client.h>

#include "platform/wayland/WlShmBuffer.h"
#include "platform/wayland/WlXdgSurface.h"
#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"

namespace platform::wayland {

namespace {

// How long the compositor may take to configure a new surface.
constexpr int kConfigureWaitMs = 5000;
// Buffers kept for a window whose picture changes while the compositor still shows one.
constexpr std::size_t kMaxBuffers = 3;

// libwayland keeps the pointer to this table instead of copying it, so the table needs static
// storage; the captureless lambdas convert to its C function pointers.
constexpr zwlr_layer_surface_v1_listener kLayerListener = {
    [](void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
       uint32_t height) { CWlLayeredWindow::OnConfigureThunk(data, layer, serial, width, height); },
    [](void* data, zwlr_layer_surface_v1* layer) { CWlLayeredWindow::OnClosedThunk(data, layer); }};

// The logical units that hold pixels at scale, rounded up: a buffer's size must be a
// whole number of logical units.
int Units(int pixels, int scale) { return (pixels + scale - 1) / scale; }

}  // namespace

// Runs while events are dispatched, so it is what ends the wait in WaitConfigured. The suggested
// size is ignored: the window's size follows its picture, sent by Present.
void CWlLayeredWindow::OnConfigureThunk(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                                        std::uint32_t, std::uint32_t) {
    // The protocol wants a configure acknowledged before a buffer is committed in answer to it;
    // later configures pass through here too.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    static_cast<CWlLayeredWindow*>(data)->m_bConfigured = true;
}

// Just records the event, since the object belongs to a unique_ptr elsewhere. Closed() reports it,
// and nothing sets the flag back.
void CWlLayeredWindow::OnClosedThunk(void* data, zwlr_layer_surface_v1*) {
    static_cast<CWlLayeredWindow*>(data)->m_bClosed = true;
}

std::unique_ptr<CWlLayeredWindow> CWlLayeredWindow::Create(CWlConnection& connection,
                                                           const WlOutput& output, int scale,
                                                           const WlLayeredPlacement& placement) {
    // Checked before anything is created: WithSurface uses the compositor without a check of its
    // own. Either shell will do.
    if ((!connection.LayerShell() && !connection.XdgWmBase()) || !connection.Compositor() ||
        !connection.Shm())
        return nullptr;
    std::unique_ptr<CWlLayeredWindow> window = WithSurface(connection, output, scale);
    if (!connection.LayerShell()) return CreateXdg(std::move(window), placement);
    window->m_pLayer = zwlr_layer_shell_v1_get_layer_surface(
        connection.LayerShell(), window->m_pSurface, output.output,
        placement.aboveOverlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP,
        "tesselshot");
    // The listener gets the object's address, which stays the same when the unique_ptr is moved
    // into WaitConfigured below.
    zwlr_layer_surface_v1_add_listener(window->m_pLayer, &kLayerListener, window.get());
    zwlr_layer_surface_v1_set_anchor(window->m_pLayer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                           ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // Placed by its margins wherever panels are: their exclusive zones do not push it.
    zwlr_layer_surface_v1_set_exclusive_zone(window->m_pLayer, -1);
    // On-demand interactivity came with version 4; before it, a window that takes keys
    // takes them exclusively while shown.
    const bool onDemand = zwlr_layer_surface_v1_get_version(window->m_pLayer) >= 4;
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        window->m_pLayer,
        !placement.takesKeyboard ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE
        : onDemand               ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                 : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // A size of 0 is a protocol error unless opposite edges are anchored, and here just top and
    // left are. 1 x 1 holds the place until Present sends the picture's size.
    zwlr_layer_surface_v1_set_size(window->m_pLayer, 1, 1);
    return WaitConfigured(std::move(window), placement.clickThrough);
}

std::unique_ptr<CWlLayeredWindow> CWlLayeredWindow::CreateXdg(
    std::unique_ptr<CWlLayeredWindow> window, const WlLayeredPlacement& placement) {
    CWlConnection& connection = *window->m_pConnection;
    // An xdg positioner refuses sizes below 1. This size is provisional: m_bSized stays false, so
    // the first Present sends the real one.
    window->m_nWidth = std::max(1, placement.logicalWidth);
    window->m_nHeight = std::max(1, placement.logicalHeight);
    if (placement.parent) {
        // Placed by its offset from the parent: at the point asked for, above it, and
        // without the keyboard, which stays with the parent.
        window->m_pParent = placement.parent;
        window->m_nParentX = placement.parentX;
        window->m_nParentY = placement.parentY;
        window->m_nX = placement.logicalX;
        window->m_nY = placement.logicalY;
        // The popup's offset is the difference of two places measured from the output's corner: a
        // parent at (100, 50) and a window at (130, 90) give (30, 40).
        window->m_xdg = CWlXdgSurface::Popup(
            connection, window->m_pSurface, *placement.parent, window->m_nX - window->m_nParentX,
            window->m_nY - window->m_nParentY, window->m_nWidth, window->m_nHeight);
    } else {
        window->m_xdg = CWlXdgSurface::Toplevel(connection, window->m_pSurface, placement.title);
    }
    if (!window->m_xdg) return nullptr;
    return WaitConfigured(std::move(window), placement.clickThrough);
}

std::unique_ptr<CWlLayeredWindow> CWlLayeredWindow::WaitConfigured(
    std::unique_ptr<CWlLayeredWindow> window, bool clickThrough) {
    CWlConnection& connection = *window->m_pConnection;
    window->SetSurfaceState(clickThrough);
    // This commit carries no buffer. The shell protocols send the first configure in answer to it,
    // and a buffer attached before that configure is a protocol error.
    wl_surface_commit(window->m_pSurface);
    CWlLayeredWindow* raw = window.get();
    auto configured = [raw] { return raw->m_xdg ? raw->m_xdg->Configured() : raw->m_bConfigured; };
    // A close also ends the wait, hence the second test of Closed(). Returning null destroys the
    // window with its surface and role.
    if (!connection.DispatchUntil([&] { return configured() || raw->Closed(); }, kConfigureWaitMs) ||
        window->Closed())
        return nullptr;
    return window;
}

// Unlike Create this does not wait: a sub-surface gets no configure event, so a picture can be
// attached at once.
std::unique_ptr<CWlLayeredWindow> CWlLayeredWindow::CreateAbove(CWlConnection& connection,
                                                                wl_surface* parent,
                                                                const WlOutput& output, int scale,
                                                                const WlLayeredPlacement& placement) {
    if (!parent || !connection.Subcompositor() || !connection.Compositor() || !connection.Shm())
        return nullptr;
    std::unique_ptr<CWlLayeredWindow> window = WithSurface(connection, output, scale);
    window->m_pAboveSurface = parent;
    window->m_pSubsurface =
        wl_subcompositor_get_subsurface(connection.Subcompositor(), window->m_pSurface, parent);
    // Its own commits show at once, not with the overlay's next frame.
    wl_subsurface_set_desync(window->m_pSubsurface);
    // The stacking order, like the position, takes effect with the parent's commit, which the
    // first Place makes.
    wl_subsurface_place_above(window->m_pSubsurface, parent);
    // Only pending state so far; the first Commit, from Place or Present, applies it.
    window->SetSurfaceState(placement.clickThrough);
    return window;
}

// The caller has checked that there is a compositor. The connection and the output are kept by
// address, so both must outlive the window.
std::unique_ptr<CWlLayeredWindow> CWlLayeredWindow::WithSurface(CWlConnection& connection,
                                                                const WlOutput& output, int scale) {
    std::unique_ptr<CWlLayeredWindow> window(new CWlLayeredWindow);
    window->m_pConnection = &connection;
    window->m_pOutput = &output;
    // Present divides by the scale, and wl_surface_set_buffer_scale takes nothing below 1.
    window->m_nScale = std::max(1, scale);
    window->m_pSurface = wl_compositor_create_surface(connection.Compositor());
    return window;
}

void CWlLayeredWindow::SetSurfaceState(bool clickThrough) {
    wl_surface_set_buffer_scale(m_pSurface, m_nScale);
    // A surface without an input region takes input over its whole area, so letting clicks through
    // needs an explicit empty region.
    if (clickThrough) {
        wl_region* none = wl_compositor_create_region(m_pConnection->Compositor());
        wl_surface_set_input_region(m_pSurface, none);
        // The surface has copied the region by now, so it can go at once.
        wl_region_destroy(none);
    }
}

// A sub-surface has neither an xdg role nor the layer listener, so this stays false for it.
bool CWlLayeredWindow::Closed() const { return m_xdg ? m_xdg->Closed() : m_bClosed; }

bool CWlLayeredWindow::TakeCloseRequest() { return m_xdg && m_xdg->TakeCloseRequest(); }

// On false, BeginMoveDrag follows the pointer itself and moves the window through Place.
bool CWlLayeredWindow::MoveByCompositor(std::uint32_t serial) {
    if (!m_xdg || !m_xdg->IsToplevel()) return false;
    m_xdg->Move(serial);
    wl_display_flush(m_pConnection->Display());
    return true;
}

// The role object must go before its wl_surface, which the shell protocols require; m_xdg is reset
// by hand because members are otherwise destroyed after this body. The buffers follow once no
// surface shows them. The null tests let a window whose creation failed halfway come through here.
CWlLayeredWindow::~CWlLayeredWindow() {
    if (m_pSubsurface) wl_subsurface_destroy(m_pSubsurface);
    if (m_pLayer) zwlr_layer_surface_v1_destroy(m_pLayer);
    m_xdg.reset();
    if (m_pSurface) wl_surface_destroy(m_pSurface);
    m_buffers.clear();
    if (m_pConnection) wl_display_flush(m_pConnection->Display());
}

void CWlLayeredWindow::Place(int logicalX, int logicalY) {
    // Compared before the new place is stored, so that a popup put where it already is sends no
    // reposition request.
    const bool moved = logicalX != m_nX || logicalY != m_nY;
    m_nX = logicalX;
    m_nY = logicalY;
    if (m_pLayer) zwlr_layer_surface_v1_set_margin(m_pLayer, logicalY, 0, 0, logicalX);
    if (m_pSubsurface) {
        // A sub-surface's place is its parent's state: applied with the parent's commit.
        wl_subsurface_set_position(m_pSubsurface, logicalX, logicalY);
        // Comes after set_position, or the move would wait for the parent's next commit.
        wl_surface_commit(m_pAboveSurface);
    }
    if (m_xdg && m_xdg->IsPopup() && moved) Reposition();
    Commit();
}

// Reads the stored place and size, so Place and Present update those fields before calling it.
void CWlLayeredWindow::Reposition() {
    // A compositor without reposition keeps the popup where it was first put.
    m_xdg->Reposition(m_nX - m_nParentX, m_nY - m_nParentY, m_nWidth, m_nHeight);
}

bool CWlLayeredWindow::Present(const CDib& picture, bool opaque) {
    // Rounded up to whole logical units: at scale 2 a picture 101 pixels wide gets a buffer of 51
    // * 2 = 102.
    const int width = Units(picture.Width(), m_nScale) * m_nScale;
    const int height = Units(picture.Height(), m_nScale) * m_nScale;
    if (width <= 0 || height <= 0) return false;
    // Buffers of another size are of no more use.
    const std::uint32_t format = opaque ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_ARGB8888;
    auto fits = [&](const auto& b) {
        return b->Width() == width && b->Height() == height && b->Format() == format;
    };
    // A busy buffer stays even when its size or format is out of date, because the compositor may
    // still read it; a later Present drops it once released. Until then it counts towards
    // kMaxBuffers.
    std::erase_if(m_buffers, [&](const auto& b) { return !b->Busy() && !fits(b); });
    auto free = std::find_if(m_buffers.begin(), m_buffers.end(),
                             [&](const auto& b) { return !b->Busy() && fits(b); });
    CWlShmBuffer* buffer = free == m_buffers.end() ? nullptr : free->get();
    if (!buffer) {
        if (m_buffers.size() >= kMaxBuffers) return false;  // the compositor holds them all
        auto fresh = CWlShmBuffer::Create(m_pConnection->Shm(), width, height, width * 4,
                                          format);
        if (!fresh) return false;
        // Taken before the move into m_buffers; the buffer itself stays where it is on the heap.
        buffer = fresh.get();
        m_buffers.push_back(std::move(fresh));
    }
    // Never more than the buffer's row, whose width was rounded up. With 101 pixels in a row of
    // 102, 404 bytes are copied and the last 4 cleared: transparent in ARGB8888, black in
    // XRGB8888.
    const std::size_t rowBytes = std::size_t(picture.Width()) * 4;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = buffer->Row(y);
        if (y < picture.Height()) {
            std::memcpy(row, picture.Row(y), rowBytes);
            std::memset(row + rowBytes, 0, std::size_t(width) * 4 - rowBytes);
        } else {
            // Rows added by rounding the height up have no source row in the picture. Buffers are
            // reused, so they would otherwise keep old contents.
            std::memset(row, 0, std::size_t(width) * 4);
        }
    }
    if (m_pLayer)
        zwlr_layer_surface_v1_set_size(m_pLayer, std::uint32_t(width / m_nScale),
                                       std::uint32_t(height / m_nScale));
    // m_bSized makes the first picture send its size even when it equals the provisional one from
    // CreateXdg.
    if (m_xdg && (width / m_nScale != m_nWidth || height / m_nScale != m_nHeight || !m_bSized)) {
        m_nWidth = width / m_nScale;
        m_nHeight = height / m_nScale;
        m_bSized = true;
        if (m_xdg->IsPopup()) Reposition();
        else m_xdg->SetFixedSize(m_nWidth, m_nHeight);
    }
    wl_surface_attach(m_pSurface, buffer->Buffer(), 0, 0);
    // Damage is in buffer pixels here, so the size is not divided by the scale. The whole buffer
    // is named because a reused one may differ from the shown one anywhere.
    wl_surface_damage_buffer(m_pSurface, 0, 0, width, height);
    // From here the next Present leaves this buffer alone and takes or creates another while it is
    // busy.
    buffer->MarkBusy();
    Commit();
    return true;
}

// Margins, size, buffer and input region are pending state until this commit. The flush sends the
// requests now instead of leaving them in the client's queue.
void CWlLayeredWindow::Commit() {
    wl_surface_commit(m_pSurface);
    wl_display_flush(m_pConnection->Display());
}

}  // namespace platform::wayland
