// Implements the layered windows of WaylandBackend.h: each shown one is a CWlLayeredWindow
// on the output under its centre, placed by margins; a move drag moves those
// margins with the pointer, since no window manager moves layer surfaces. A window shown
// during a capture is a sub-surface of its overlay; when the overlay goes, such windows
// come back as layer surfaces of their own. A key or button press puts notices away, and
// one outside a menu closes it, as the X11 backend does.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/wayland/WaylandBackend.h"

namespace platform::wayland {

namespace {

WlWindow* Native(const CWnd& window) { return static_cast<WlWindow*>(WindowNative::Of(window)); }

int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// r moved inside area as far as it fits there; its left and top edges inside where it is
// larger.
RECT KeptInside(const RECT& r, const RECT& area) {
    const int dx = std::max(area.left, std::min(r.left, area.right - RectWidth(r))) - r.left;
    const int dy = std::max(area.top, std::min(r.top, area.bottom - RectHeight(r))) - r.top;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

void WaylandBackend::ShowLayered(WlWindow& native) {
    const auto outputs = m_connection->Outputs();
    if (outputs.empty() || outputs.size() != m_screen.outputs.size()) return;
    // A layer surface is shown on one output: the one under the window's centre.
    const POINT centre{(native.rect.left + native.rect.right) / 2,
                       (native.rect.top + native.rect.bottom) / 2};
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_screen.outputs.size(); ++i)
        if (Contains(m_screen.outputs[i], centre)) index = i;
    WlLayeredPlacement placement;
    // Menus, toasts and questions open above every other window of the program, whose
    // order within one layer the compositor chooses: they are on the overlay layer, the
    // pinned preview and the recognition window on the top layer below them. Above a
    // capture in progress a window is a sub-surface of the overlay, and leaves it the
    // keyboard; with the overlay stepped behind (the question after the save dialog) a
    // window that takes the focus takes the keyboard.
    const WlWindow* overlay = ShownOverlay();
    const bool overlayInFront = overlay && !overlay->overlay->Behind();
    placement.aboveOverlay = native.style.hidesOnInput || native.style.role != WindowRole::Default;
    placement.takesKeyboard = native.style.takesFocus && !overlayInFront;
    placement.clickThrough = native.style.clickThrough;
    ChooseXdgParent(native, index, placement);
    // (Without a layer shell the overlay is an xdg parent, ChooseXdgParent's.)
    wl_surface* parent = m_connection->LayerShell() && overlayInFront
                             ? overlay->overlay->SurfaceOn(*outputs[index])
                             : nullptr;
    native.layered = parent ? CWlLayeredWindow::CreateAbove(*m_connection, parent, *outputs[index],
                                                            m_screen.scale, placement)
                            : CWlLayeredWindow::Create(*m_connection, *outputs[index],
                                                       m_screen.scale, placement);
    if (!native.layered) {
        std::fprintf(stderr, "The compositor did not give a window its surface.\n");
        return;
    }
    PlaceLayered(native);
    PresentLayered(native);
}

void WaylandBackend::DestroyOverlaySurfaces(WlWindow& overlay) {
    if (!overlay.overlay) return;
    std::vector<WlWindow*> above;
    for (WlWindow* w : m_windows) {
        if (w->layered && w->layered->IsAboveSurface()) {
            w->layered.reset();
            above.push_back(w);
        }
    }
    overlay.overlay.reset();
    for (WlWindow* w : above)
        if (w->shown) ShowLayered(*w);
}

bool WaylandBackend::PutAwayOnPress(bool button, wl_surface* pressed) {
    std::vector<WindowHandle> away;
    bool goesNoFurther = false;
    for (WlWindow* w : m_windows) {
        if (!w->shown || !w->layered) continue;
        const bool onIt = button && w->layered->Surface() == pressed;
        if (w->style.hidesOnInput) {
            away.push_back(w->window->GetSafeHwnd());
            goesNoFurther = goesNoFurther || onIt;
        } else if (button && w->style.holdsPointer && !onIt) {
            away.push_back(w->window->GetSafeHwnd());
            goesNoFurther = true;
        }
    }
    // A menu closed by the press may take other windows with it.
    for (WindowHandle handle : away)
        if (CWnd* window = FromHandle(handle)) window->OnActivate(false);
    return goesNoFurther;
}

void WaylandBackend::PresentLayered(WlWindow& native) {
    if (!native.layered) return;
    // A window shows its UpdateLayered picture, or else the opaque frame it was given.
    if (native.picture)
        native.layered->Present(*native.picture);
    else if (native.frame)
        native.layered->Present(*native.frame, /*opaque=*/true);
}

void WaylandBackend::PlaceLayered(WlWindow& native) {
    if (!native.layered) return;
    const auto outputs = m_connection->Outputs();
    for (std::size_t i = 0; i < outputs.size() && i < m_screen.outputs.size(); ++i) {
        if (outputs[i] != native.layered->Output()) continue;
        const RECT& output = m_screen.outputs[i];
        // A layer surface is cut at its output's edges: a toast or a menu, placed beside
        // the pointer by the program, is kept inside (one too large for the room on either
        // side of the pointer would cross an edge).
        if (native.style.role == WindowRole::Notification ||
            native.style.role == WindowRole::PopupMenu)
            native.rect = KeptInside(native.rect, output);
        native.layered->Place(FloorDiv(native.rect.left - output.left, m_screen.scale),
                              FloorDiv(native.rect.top - output.top, m_screen.scale));
    }
}

WlWindow* WaylandBackend::LayeredOf(wl_surface* surface) const {
    if (!surface) return nullptr;
    for (WlWindow* w : m_windows)
        if (w->layered && w->layered->Surface() == surface) return w;
    return nullptr;
}

bool WaylandBackend::MapLayered(wl_surface* surface, double x, double y, POINT& point) const {
    if (!LayeredOf(surface)) return false;
    point = LogicalToVirtual(m_screen, x, y);  // client pixels
    return true;
}

bool WaylandBackend::DragLayered(WlWindow& native, const WlPointerEvent& e) {
    if (!native.dragging) return true;
    if (e.kind == WlPointerEvent::Kind::ButtonUp || !(e.buttons & 1)) {
        native.dragging = false;
        return false;
    }
    if (e.kind != WlPointerEvent::Kind::Motion) return false;
    // The pointer on the screen: its place on the window where the window is now.
    const POINT at{native.rect.left + e.point.x, native.rect.top + e.point.y};
    const int dx = at.x - native.dragFrom.x, dy = at.y - native.dragFrom.y;
    native.rect = RECT{native.dragRect.left + dx, native.dragRect.top + dy,
                       native.dragRect.right + dx, native.dragRect.bottom + dy};
    PlaceLayered(native);
    native.window->OnMove(native.rect.left, native.rect.top);
    return false;
}

void WaylandBackend::UpdateLayered(CWnd& window, const CDib& frame) {
    WlWindow* native = Native(window);
    if (!native || native->kind != WindowKind::Layered) return;
    native->rect.right = native->rect.left + frame.Width();
    native->rect.bottom = native->rect.top + frame.Height();
    if (!native->picture || native->picture->Width() != frame.Width() ||
        native->picture->Height() != frame.Height())
        native->picture = CDib::CreateUninitialised(frame.Width(), frame.Height(), DibMemory::Heap);
    if (!native->picture) return;  // no memory: the window keeps its previous picture
    std::memcpy(native->picture->Bits(), frame.Bits(),
                std::size_t(frame.Pitch()) * frame.Height());
    PresentLayered(*native);
}

void WaylandBackend::BeginMoveDrag(CWnd& window, POINT point) {
    WlWindow* native = Native(window);
    if (!native || !native->layered) return;
    if (m_input && native->layered->MoveByCompositor(m_input->LastInputSerial())) return;
    native->dragging = true;
    native->dragFrom = point;
    native->dragRect = native->rect;
}

void WaylandBackend::SetWindowStyle(CWnd& window, const WindowStyle& style) {
    if (WlWindow* native = Native(window)) native->style = style;
}

WindowStyle WaylandBackend::GetWindowStyle(const CWnd& window) {
    const WlWindow* native = Native(window);
    return native ? native->style : WindowStyle{};
}

}  // namespace platform::wayland
