// CWlXdgSurface: the xdg-shell role of one of the program's surfaces where the compositor
// offers no layer shell (GNOME). Three forms:
// - a fullscreen xdg_toplevel on a given output (the overlay; the compositor gives a new
//   toplevel the keyboard);
// - an xdg_popup of another of the program's xdg surfaces, placed at an offset from its
//   parent's top-left corner: the only way to put a window at a point (while the overlay
//   covers an output, a popup of it lands exactly where asked);
// - a plain xdg_toplevel, which the compositor places itself and the user moves.
// The compositor shows nothing of the surface before a buffer is attached after the first
// configure, so a window appears only once its picture is there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/wayland/WlConnection.h"

struct wl_surface;
struct xdg_popup;
struct xdg_positioner;
struct xdg_surface;
struct xdg_toplevel;

namespace platform::wayland {

class CWlXdgSurface {
public:
    // Each takes the role for surface (not yet committed); null without xdg-shell.
    static std::unique_ptr<CWlXdgSurface> Fullscreen(CWlConnection& connection, wl_surface* surface,
                                                     const WlOutput& output);
    static std::unique_ptr<CWlXdgSurface> Toplevel(CWlConnection& connection, wl_surface* surface,
                                                   const std::string& title);
    // At (x, y) logical units from the parent's top-left corner, width x height logical
    // units, kept there even where it leaves the parent (no sliding or flipping).
    static std::unique_ptr<CWlXdgSurface> Popup(CWlConnection& connection, wl_surface* surface,
                                                const CWlXdgSurface& parent, int x, int y,
                                                int width, int height);
    ~CWlXdgSurface();
    CWlXdgSurface(const CWlXdgSurface&) = delete;
    CWlXdgSurface& operator=(const CWlXdgSurface&) = delete;

    bool Configured() const { return m_bConfigured; }
    // The compositor dismissed a popup.
    bool Closed() const { return m_bClosed; }
    // The user asked the compositor to close a toplevel (its close button, Alt+F4) since
    // the last call.
    bool TakeCloseRequest() { return std::exchange(m_bCloseRequested, false); }
    bool IsPopup() const { return m_pPopup != nullptr; }
    bool IsToplevel() const { return m_pToplevel != nullptr; }

    // A popup to a new place and size (xdg-shell version 3; false before it, when the
    // popup must be made anew).
    bool Reposition(int x, int y, int width, int height);
    // A toplevel: the compositor moves it with the pointer from the press with serial.
    void Move(std::uint32_t serial);
    // A toplevel keeps this size (logical units): the compositor neither tiles nor
    // maximises a window whose picture has one size.
    void SetFixedSize(int width, int height);

private:
    CWlXdgSurface() = default;
    static std::unique_ptr<CWlXdgSurface> Begin(CWlConnection& connection, wl_surface* surface);
    // Places a popup's top-left corner at (x, y) of its parent, as it is.
    xdg_positioner* Positioner(int x, int y, int width, int height) const;

    CWlConnection* m_pConnection = nullptr;
    xdg_surface* m_pXdgSurface = nullptr;
    xdg_toplevel* m_pToplevel = nullptr;
    xdg_popup* m_pPopup = nullptr;
    std::uint32_t m_nRepositions = 0;
    bool m_bConfigured = false;
    bool m_bClosed = false;
    bool m_bCloseRequested = false;

public:
    // The listeners' entry points.
    static void OnConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
    static void OnClosed(void* data);
    static void OnCloseRequested(void* data);
};

}  // namespace platform::wayland
