// Implements WlXdgSurface.h with xdg-shell.
#include "platform/wayland/WlXdgSurface.h"

#include <algorithm>

#include <wayland-client.h>

#include "wayland/protocols/xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

// Gives a wl_surface its xdg-shell role and keeps the compositor's answers as flags. Begin makes
// the xdg_surface, then Toplevel or Popup adds the role object; Fullscreen is a Toplevel with one
// more request. The listeners get the CWlXdgSurface as their data and at most acknowledge a
// configure and set a flag, which the owner reads later. Nothing here commits the wl_surface: that
// is left to the caller, and the first configure comes only after it.
constexpr xdg_surface_listener kSurfaceListener = {
    [](void* data, xdg_surface* surface, uint32_t serial) {
        CWlXdgSurface::OnConfigure(data, surface, serial);
    }};

// The size comes from the program's buffers; states need no answer of ours.
constexpr xdg_toplevel_listener kToplevelListener = {
    [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {},
    [](void* data, xdg_toplevel*) { CWlXdgSurface::OnCloseRequested(data); },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {}};

constexpr xdg_popup_listener kPopupListener = {
    [](void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {},
    [](void* data, xdg_popup*) { CWlXdgSurface::OnClosed(data); },
    [](void*, xdg_popup*, uint32_t) {}};

}  // namespace

// The acknowledgement has to precede the commit that answers this configure, so it is sent at
// once. The flag is never cleared: it tells that a first configure has come.
void CWlXdgSurface::OnConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<CWlXdgSurface*>(data)->m_bConfigured = true;
}

// Only notes the dismissal; the protocol objects live on until the destructor, so nothing is
// destroyed inside its own listener.
void CWlXdgSurface::OnClosed(void* data) {
    static_cast<CWlXdgSurface*>(data)->m_bClosed = true;
}

void CWlXdgSurface::OnCloseRequested(void* data) {
    static_cast<CWlXdgSurface*>(data)->m_bCloseRequested = true;
}

std::unique_ptr<CWlXdgSurface> CWlXdgSurface::Begin(CWlConnection& connection,
                                                    wl_surface* surface) {
    if (!connection.XdgWmBase() || !surface) return nullptr;
    std::unique_ptr<CWlXdgSurface> xdg(new CWlXdgSurface);
    xdg->m_pConnection = &connection;
    xdg->m_pXdgSurface = xdg_wm_base_get_xdg_surface(connection.XdgWmBase(), surface);
    // The listener keeps the object's heap address, which stays the same when the unique_ptr is
    // moved out to the caller.
    xdg_surface_add_listener(xdg->m_pXdgSurface, &kSurfaceListener, xdg.get());
    return xdg;
}

std::unique_ptr<CWlXdgSurface> CWlXdgSurface::Fullscreen(CWlConnection& connection,
                                                         wl_surface* surface,
                                                         const WlOutput& output) {
    auto xdg = Toplevel(connection, surface, "TesselShot");
    if (xdg) xdg_toplevel_set_fullscreen(xdg->m_pToplevel, output.output);
    return xdg;
}

std::unique_ptr<CWlXdgSurface> CWlXdgSurface::Toplevel(CWlConnection& connection,
                                                       wl_surface* surface,
                                                       const std::string& title) {
    auto xdg = Begin(connection, surface);
    if (!xdg) return nullptr;
    xdg->m_pToplevel = xdg_surface_get_toplevel(xdg->m_pXdgSurface);
    xdg_toplevel_add_listener(xdg->m_pToplevel, &kToplevelListener, xdg.get());
    xdg_toplevel_set_app_id(xdg->m_pToplevel, "tesselshot");
    xdg_toplevel_set_title(xdg->m_pToplevel, title.c_str());
    return xdg;
}

xdg_positioner* CWlXdgSurface::Positioner(int x, int y, int width, int height) const {
    xdg_positioner* positioner = xdg_wm_base_create_positioner(m_pConnection->XdgWmBase());
    // A zero or negative size is a protocol error, which would end the whole connection.
    xdg_positioner_set_size(positioner, std::max(1, width), std::max(1, height));
    // A point of the parent, the popup's top-left corner on it.
    xdg_positioner_set_anchor_rect(positioner, x, y, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    // Gravity is the direction the popup extends from the anchor: at (40, 30) with size 200 x 100
    // it covers 40 to 240 across and 30 to 130 down.
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_NONE);
    return positioner;
}

std::unique_ptr<CWlXdgSurface> CWlXdgSurface::Popup(CWlConnection& connection, wl_surface* surface,
                                                    const CWlXdgSurface& parent, int x, int y,
                                                    int width, int height) {
    auto xdg = Begin(connection, surface);
    if (!xdg) return nullptr;
    xdg_positioner* positioner = xdg->Positioner(x, y, width, height);
    xdg->m_pPopup = xdg_surface_get_popup(xdg->m_pXdgSurface, parent.m_pXdgSurface, positioner);
    // The compositor has copied the positioner's state with the request, so it can go at once.
    xdg_positioner_destroy(positioner);
    xdg_popup_add_listener(xdg->m_pPopup, &kPopupListener, xdg.get());
    return xdg;
}

// The role object must go before its xdg_surface, and popups of this surface before the surface
// itself; the caller sees to the latter. The wl_surface is not destroyed here.
CWlXdgSurface::~CWlXdgSurface() {
    if (m_pPopup) xdg_popup_destroy(m_pPopup);
    if (m_pToplevel) xdg_toplevel_destroy(m_pToplevel);
    if (m_pXdgSurface) xdg_surface_destroy(m_pXdgSurface);
}

bool CWlXdgSurface::Reposition(int x, int y, int width, int height) {
    // The version is that of the bound object; sending the request to an older one would be a
    // protocol error.
    if (!m_pPopup || xdg_popup_get_version(m_pPopup) < XDG_POPUP_REPOSITION_SINCE_VERSION)
        return false;
    xdg_positioner* positioner = Positioner(x, y, width, height);
    xdg_popup_reposition(m_pPopup, positioner, ++m_nRepositions);
    xdg_positioner_destroy(positioner);
    return true;
}

void CWlXdgSurface::Move(std::uint32_t serial) {
    if (m_pToplevel && m_pConnection->Seat())
        xdg_toplevel_move(m_pToplevel, m_pConnection->Seat(), serial);
}

// Equal minimum and maximum leave no room to resize; like other surface state they apply from the
// next commit.
void CWlXdgSurface::SetFixedSize(int width, int height) {
    if (!m_pToplevel) return;
    xdg_toplevel_set_min_size(m_pToplevel, width, height);
    xdg_toplevel_set_max_size(m_pToplevel, width, height);
}

}  // namespace platform::wayland
