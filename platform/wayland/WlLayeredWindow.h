// CWlLayeredWindow: one of the program's small windows (a toast, a menu, a dialog, the
// pinned preview, the recognition result) on a wlroots compositor. An xdg_toplevel cannot
// choose where it is shown, so the window is a zwlr_layer_surface_v1 anchored to its
// output's top-left corner whose margins are its position there; it shows the window's
// premultiplied picture through wl_shm (ARGB8888 is premultiplied), and the compositor
// blends it with what lies below.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Dib.h"
#include "platform/WinTypes.h"
#include "platform/wayland/WlConnection.h"

struct wl_surface;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

class CWlShmBuffer;

struct WlLayeredPlacement {
    // Top layer, or the overlay layer to stay above a capture overlay shown at the time.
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
    ~CWlLayeredWindow();
    CWlLayeredWindow(const CWlLayeredWindow&) = delete;
    CWlLayeredWindow& operator=(const CWlLayeredWindow&) = delete;

    // On the overlay layer, or back on the top layer; ignored by compositors whose layer
    // shell cannot move a surface (version 1).
    void SetAboveOverlay(bool above);
    bool AboveOverlay() const { return m_bAboveOverlay; }
    // The top-left corner at (x, y) logical units from the output's top-left corner.
    void Place(int logicalX, int logicalY);
    // Shows picture (premultiplied B, G, R, A; with opaque its alpha is not read); its
    // top-left at the placed corner. False when no buffer memory can be had.
    bool Present(const CDib& picture, bool opaque = false);

    wl_surface* Surface() const { return m_pSurface; }
    const WlOutput* Output() const { return m_pOutput; }
    bool Closed() const { return m_bClosed; }

private:
    CWlLayeredWindow() = default;
    void Commit();

    CWlConnection* m_pConnection = nullptr;
    const WlOutput* m_pOutput = nullptr;
    int m_nScale = 1;
    wl_surface* m_pSurface = nullptr;
    zwlr_layer_surface_v1* m_pLayer = nullptr;
    bool m_bConfigured = false;
    bool m_bClosed = false;
    bool m_bAboveOverlay = false;
    std::vector<std::unique_ptr<CWlShmBuffer>> m_buffers;


public:
    // The layer surface's listener.
    static void OnConfigureThunk(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                                 std::uint32_t width, std::uint32_t height);
    static void OnClosedThunk(void* data, zwlr_layer_surface_v1* layer);
};

}  // namespace platform::wayland
