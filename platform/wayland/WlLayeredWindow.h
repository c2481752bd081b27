// CWlLayeredWindow: one of the program's small windows (a toast, a menu, a dialog, the
// pinned preview, the recognition result) on a wlroots compositor. An xdg_toplevel cannot
// choose where it is shown, so the window is a zwlr_layer_surface_v1 anchored to its
// output's top-left corner whose margins are its position there; it shows the window's
// premultiplied picture through wl_shm (ARGB8888 is premultiplied), and the compositor
// blends it with what lies below. Without a layer shell (GNOME) the window is an xdg_popup
// of a parent placed at an offset from it where it has one (the overlay on its output, or
// the program's window it opens over), else an xdg_toplevel that the compositor places
// (WlXdgSurface.h). With a layer shell, a window shown while a capture's overlay is up is
// a sub-surface of the overlay's surface on its output: the protocol keeps it above its
// parent, which no layer's own order does (sway stacks a new surface below the older ones
// of its layer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dib.h"
#include "platform/WinTypes.h"
#include "platform/wayland/WlConnection.h"

struct wl_subsurface;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

class CWlShmBuffer;
class CWlXdgSurface;

struct WlLayeredPlacement {
    // Top layer, or the overlay layer to stay above a capture overlay shown at the time.
    bool aboveOverlay = false;
    // The compositor gives the window the keyboard when it is clicked (and when shown).
    bool takesKeyboard = false;
    // Pointer input passes through to what lies below.
    bool clickThrough = false;
    // Without a layer shell: the popup's parent (null: a toplevel), the parent's top-left
    // corner and the window's first place (as Place takes it) and size, logical units.
    const CWlXdgSurface* parent = nullptr;
    int parentX = 0, parentY = 0;
    int logicalX = 0, logicalY = 0, logicalWidth = 1, logicalHeight = 1;
    // A toplevel's title, as the window switcher shows it.
    std::string title = "TesselShot";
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

    // The top-left corner at (x, y) logical units from the output's top-left corner; a
    // toplevel stays where the compositor put it.
    void Place(int logicalX, int logicalY);
    // Shows picture (premultiplied B, G, R, A; with opaque its alpha is not read); its
    // top-left at the placed corner. False when no buffer memory can be had.
    bool Present(const CDib& picture, bool opaque = false);

    wl_surface* Surface() const { return m_pSurface; }
    const WlOutput* Output() const { return m_pOutput; }
    // The window above parent, a full-output layer surface on output (the overlay's),
    // placed in parent's coordinates. Null without a subcompositor. parent must outlive
    // the window.
    static std::unique_ptr<CWlLayeredWindow> CreateAbove(CWlConnection& connection,
                                                         wl_surface* parent,
                                                         const WlOutput& output, int scale,
                                                         const WlLayeredPlacement& placement);
    bool Closed() const;
    // A sub-surface of another surface (CreateAbove).
    bool IsAboveSurface() const { return m_pSubsurface != nullptr; }
    // The xdg-shell role; null on a layer surface.
    const CWlXdgSurface* Xdg() const { return m_xdg.get(); }
    // The user asked the compositor to close the window since the last call.
    bool TakeCloseRequest();
    // A popup's parent; null for a toplevel or a layer surface.
    const CWlXdgSurface* Parent() const { return m_pParent; }
    // A toplevel moved by the compositor from the press with serial; false for a window
    // the program moves itself (Place).
    bool MoveByCompositor(std::uint32_t serial);

private:
    CWlLayeredWindow() = default;
    // A window of the connection with its surface, not yet given a role.
    static std::unique_ptr<CWlLayeredWindow> WithSurface(CWlConnection& connection,
                                                         const WlOutput& output, int scale);
    // The surface's buffer scale, and an empty input region for a click-through window.
    void SetSurfaceState(bool clickThrough);
    static std::unique_ptr<CWlLayeredWindow> CreateXdg(std::unique_ptr<CWlLayeredWindow> window,
                                                       const WlLayeredPlacement& placement);
    // Gives the surface its scale (and, clickThrough, no input), commits it and waits for
    // the compositor's first configure.
    static std::unique_ptr<CWlLayeredWindow> WaitConfigured(std::unique_ptr<CWlLayeredWindow> window,
                                                            bool clickThrough);
    // A popup to where it was placed, at its size.
    void Reposition();
    void Commit();

    CWlConnection* m_pConnection = nullptr;
    const WlOutput* m_pOutput = nullptr;
    int m_nScale = 1;
    wl_surface* m_pSurface = nullptr;
    zwlr_layer_surface_v1* m_pLayer = nullptr;
    // CreateAbove: the sub-surface and the surface it is above instead of a role.
    wl_subsurface* m_pSubsurface = nullptr;
    wl_surface* m_pAboveSurface = nullptr;
    std::unique_ptr<CWlXdgSurface> m_xdg;
    const CWlXdgSurface* m_pParent = nullptr;
    int m_nParentX = 0, m_nParentY = 0;  // a popup's parent, from the output's corner
    int m_nX = 0, m_nY = 0;              // where it was placed, logical units
    int m_nWidth = 1, m_nHeight = 1;     // its size, logical units
    bool m_bSized = false;               // a picture has set it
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
