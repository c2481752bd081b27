// CWlLayeredWindow: one of the program's small windows (a toast, a menu, a dialog, the
// pinned preview, the recognition result) on a wlroots compositor. An xdg_toplevel cannot
// choose where it is shown, so the window is a zwlr_layer_surface_v1 anchored to its
// output's top-left corner whose margins are its position there; it shows the window's
// premultiplied picture through wl_shm (ARGB8888 is premultiplied), and the compositor
// blends it with what lies below. A window shown while a capture's overlay is up is a
// sub-surface of the overlay's surface on its output instead: the protocol keeps it above
// its parent, which no layer's own order does (sway stacks a new surface below the older
// ones of its layer).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Dib.h"
#include "platform/WinTypes.h"
#include "platform/wayland/WlConnection.h"

struct wl_subsurface;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

class CWlShmBuffer;

struct WlLayeredPlacement {
    // Top layer, or the overlay layer (menus, toasts, questions: above the other windows).
    bool aboveOverlay = false;
    // The compositor gives the window the keyboard when it is clicked (and when shown).
    bool takesKeyboard = false;
    // Pointer input passes through to what lies below.
    bool clickThrough = false;
};

class CWlLayeredWindow {
public:
    // scale: program pixels per logical unit. Null when the compositor refuses the surface
    // or does not configure it.
    static std::unique_ptr<CWlLayeredWindow> Create(CWlConnection& connection,
                                                    const WlOutput& output, int scale,
                                                    const WlLayeredPlacement& placement);
    // The window above parent, a full-output surface on output (the overlay's), placed in
    // parent's coordinates. Null without a subcompositor. parent must outlive the window.
    static std::unique_ptr<CWlLayeredWindow> CreateAbove(CWlConnection& connection,
                                                         wl_surface* parent,
                                                         const WlOutput& output, int scale,
                                                         const WlLayeredPlacement& placement);
    ~CWlLayeredWindow();
    CWlLayeredWindow(const CWlLayeredWindow&) = delete;
    CWlLayeredWindow& operator=(const CWlLayeredWindow&) = delete;

    // The top-left corner at (x, y) logical units from the output's top-left corner.
    void Place(int logicalX, int logicalY);
    // Shows picture (premultiplied B, G, R, A; with opaque its alpha is not read); its
    // top-left at the placed corner. False when no buffer memory can be had.
    bool Present(const CDib& picture, bool opaque = false);

    wl_surface* Surface() const { return m_pSurface; }
    const WlOutput* Output() const { return m_pOutput; }
    bool Closed() const { return m_bClosed; }
    // A sub-surface of another surface (CreateAbove).
    bool IsAboveSurface() const { return m_pSubsurface != nullptr; }

private:
    CWlLayeredWindow() = default;
    void Commit();
    // The surface with its buffer scale and input region, as both kinds have it.
    bool MakeSurface(CWlConnection& connection, const WlOutput& output, int scale,
                     const WlLayeredPlacement& placement);

    CWlConnection* m_pConnection = nullptr;
    const WlOutput* m_pOutput = nullptr;
    int m_nScale = 1;
    wl_surface* m_pSurface = nullptr;
    zwlr_layer_surface_v1* m_pLayer = nullptr;
    // CreateAbove: the sub-surface and its parent instead of the layer surface.
    wl_subsurface* m_pSubsurface = nullptr;
    wl_surface* m_pParent = nullptr;
    bool m_bConfigured = false;
    bool m_bClosed = false;
    std::vector<std::unique_ptr<CWlShmBuffer>> m_buffers;


public:
    // The layer surface's listener.
    static void OnConfigureThunk(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                                 std::uint32_t width, std::uint32_t height);
    static void OnClosedThunk(void* data, zwlr_layer_surface_v1* layer);
};

}  // namespace platform::wayland
