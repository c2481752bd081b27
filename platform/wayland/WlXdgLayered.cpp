// Implements the parts of WaylandBackend.h for layered windows where the compositor offers no
// layer shell (GNOME): the parent a window is shown on as an xdg_popup, so that it lands
// at its point, what becomes of such popups when their parent goes away, and the user's
// requests to close a window.
#include <algorithm>

#include "platform/Messages.h"
#include "platform/wayland/WaylandBackend.h"
#include "platform/wayland/WlXdgSurface.h"

namespace platform::wayland {

namespace {

// Program pixels to logical units, rounded toward minus infinity.
int FloorDiv(int value, int by) {
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

}  // namespace

void WaylandBackend::ChooseXdgParent(const WlWindow& native, std::size_t outputIndex,
                                     WlLayeredPlacement& placement) const {
    const auto outputs = m_connection->Outputs();
    if (m_connection->LayerShell() || outputIndex >= outputs.size()) return;
    const WlOutput& output = *outputs[outputIndex];
    const RECT& area = m_screen.outputs[outputIndex];
    const int scale = m_screen.scale;
    placement.logicalX = FloorDiv(native.rect.left - area.left, scale);
    placement.logicalY = FloorDiv(native.rect.top - area.top, scale);
    placement.logicalWidth = std::max(1, (RectWidth(native.rect) + scale - 1) / scale);
    placement.logicalHeight = std::max(1, (RectHeight(native.rect) + scale - 1) / scale);
    // A popup of a window shown with xdg-shell, placed from that window's top-left corner.
    auto popupOf = [&](const WlWindow& w) {
        if (w.overlay) {
            // The overlay's window on that output covers it: the offset is the place there.
            placement.parent = w.overlay->XdgSurfaceOn(output);
            return placement.parent != nullptr;
        }
        if (!w.layered || !w.layered->Xdg() || w.layered->Closed()) return false;
        placement.parent = w.layered->Xdg();
        placement.parentX = FloorDiv(w.rect.left - area.left, scale);
        placement.parentY = FloorDiv(w.rect.top - area.top, scale);
        return true;
    };
    // Over its owner (a shadow round its window, a menu, a question) ...
    for (const WlWindow* w : m_windows)
        if (native.owner && w->window == native.owner && w != &native && w->shown && popupOf(*w))
            return;
    // ... else over the capture in progress ...
    if (const WlWindow* overlay = ShownOverlay(); overlay && popupOf(*overlay)) return;
    // ... else over the last of the program's windows shown under its top-left corner.
    const POINT corner{native.rect.left, native.rect.top};
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        const WlWindow* w = *it;
        if (w != &native && w->layered && w->layered->Output() == &output &&
            PtInRect(w->rect, corner) && popupOf(*w))
            return;
    }
}

void WaylandBackend::DeliverCloseRequests() {
    // As a window manager's WM_DELETE_WINDOW is on X11; the handler may end windows.
    const std::vector<WlWindow*> windows = m_windows;
    for (WlWindow* w : windows) {
        if (std::find(m_windows.begin(), m_windows.end(), w) == m_windows.end()) continue;
        const bool asked = (w->layered && w->layered->TakeCloseRequest()) |
                           (w->overlay && w->overlay->TakeCloseRequest());
        if (asked) w->window->OnMessage(WM_CLOSE, 0, 0);
    }
}

void WaylandBackend::SetOwnerWindow(CWnd& window, const CWnd* owner) {
    if (auto* native = static_cast<WlWindow*>(WindowNative::Of(window))) native->owner = owner;
}

std::vector<WlWindow*> WaylandBackend::TakeXdgChildren(const WlWindow& parent) {
    auto isParent = [&](const CWlXdgSurface* surface) {
        if (parent.layered && parent.layered->Xdg() == surface) return true;
        if (!parent.overlay) return false;
        for (const WlOutput* output : m_connection->Outputs())
            if (parent.overlay->XdgSurfaceOn(*output) == surface) return true;
        return false;
    };
    std::vector<WlWindow*> children;
    for (WlWindow* w : m_windows) {
        if (w == &parent || !w->layered || !w->layered->Parent() || !isParent(w->layered->Parent()))
            continue;
        // A popup of the child goes first: a parent outlives its popups.
        for (WlWindow* grandchild : TakeXdgChildren(*w)) children.push_back(grandchild);
        w->layered.reset();
        if (m_pKeyWindow == w) m_pKeyWindow = nullptr;
        children.push_back(w);
    }
    return children;
}

void WaylandBackend::ShowXdgChildrenAgain(const std::vector<WlWindow*>& children) {
    // Parents before their popups: the reverse of the order they were taken down in.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        WlWindow* w = *it;
        if (w->shown && !w->layered &&
            std::find(m_windows.begin(), m_windows.end(), w) != m_windows.end())
            ShowLayered(*w);
    }
}

}  // namespace platform::wayland
