// CWlOverlay: the capture overlay on a wlroots compositor. One zwlr_layer_surface_v1 per
// output on the overlay layer, anchored to all four edges, ignoring other surfaces'
// exclusive zones; the first output's surface (of those still there) has exclusive
// keyboard interactivity (the compositor gives it the keyboard and keeps it there), the
// others none. Each surface shows its output's part of the program's one composed frame
// (virtual-screen sized, WlVirtualScreen.h), committed with just the changed rectangles
// as damage.
//
// A frame in shm memory (WlShmDib.h, as the backend makes every shared frame) is shown
// where it lies: each surface's buffer is its part of the frame's own pixels, composed
// there, so a tick copies nothing and the screen costs one frame of memory. The compositor
// may read a part while it is being composed, which the commit that names it then puts
// right. Such commits follow the compositor's frame callbacks: changes made while one is
// awaited go out together when it comes. Any other frame is copied into two wl_shm
// buffers per surface that take turns: only where it changed, plus what the buffer missed
// while the other one was shown. Without a layer shell (GNOME) each output's surface is a
// fullscreen xdg_toplevel on it instead (WlXdgSurface.h); the compositor then chooses
// which of them has the keyboard.
#pragma once

#include <memory>
#include <vector>

#include "platform/Dib.h"
#include "platform/WinTypes.h"
#include "platform/wayland/WlConnection.h"
#include "platform/wayland/WlVirtualScreen.h"

struct wl_event_queue;
struct wl_surface;

namespace platform::wayland {

class CWlXdgSurface;

class CWlOverlay {
public:
    // Surfaces for outputs (in screen.outputs' order), each configured by the compositor
    // before this returns. Null when the compositor refuses or does not answer.
    static std::unique_ptr<CWlOverlay> Create(CWlConnection& connection,
                                              const std::vector<const WlOutput*>& outputs,
                                              const VirtualScreen& screen);
    // The same without waiting: the surfaces are asked for (nothing is shown before the
    // first Present), and their configuration comes while the caller does other work,
    // a screen grab say. WaitConfigured then waits for what is still due.
    static std::unique_ptr<CWlOverlay> Request(CWlConnection& connection,
                                               const std::vector<const WlOutput*>& outputs,
                                               const VirtualScreen& screen);
    // False when the compositor refuses or does not answer.
    bool WaitConfigured();
    ~CWlOverlay();
    CWlOverlay(const CWlOverlay&) = delete;
    CWlOverlay& operator=(const CWlOverlay&) = delete;

    // Shows frame (the virtual screen's size, its top-left at the screen's top-left) where
    // damage (frame coordinates) says it changed since the last call; the first call
    // shows all of it whatever damage says. False when no buffer memory can be had.
    bool Present(const CDib& frame, const std::vector<RECT>& damage);
    // Frames committed whose presentation the compositor has not confirmed yet.
    int FramesInFlight() const;

    // The frame point under a surface-local position of one of the overlay's surfaces;
    // false for a surface that is not the overlay's.
    bool SurfaceToFrame(wl_surface* surface, double x, double y, POINT& point) const;
    bool OwnsSurface(wl_surface* surface) const;
    // Behind every other window, without the keyboard (another program's dialog is shown
    // meanwhile), or back above them all with the keyboard.
    void StepBehindWindows(bool behind);
    bool Behind() const { return m_bBehind; }
    // Asks for the keyboard again (exclusive interactivity committed anew), after the
    // compositor moved it elsewhere on its own (sway does as an output is plugged in);
    // false where it cannot (an xdg surface takes what the compositor gives it).
    bool AskForKeyboard();
    // Its surface on output; null when it has none there.
    wl_surface* SurfaceOn(const WlOutput& output) const;
    // A frame rectangle in one of the overlay's surfaces' local logical coordinates (it
    // may lie beyond that surface), grown to whole units; false for a surface that is not
    // the overlay's.
    bool FrameToSurface(wl_surface* surface, const RECT& frame, RECT& local) const;
    // The output is gone: its surface goes with it, and the keyboard it had to the next
    // output's.
    void RemoveOutput(const WlOutput& output);
    // The compositor closed a surface (its output went away).
    bool AnySurfaceClosed() const;
    // The fullscreen xdg_toplevel on output, the parent of windows shown above the overlay
    // there; null with a layer shell.
    const CWlXdgSurface* XdgSurfaceOn(const WlOutput& output) const;
    // The user asked the compositor to close one of its windows since the last call.
    bool TakeCloseRequest();

private:
    struct OutputSurface;
    CWlOverlay() = default;
    bool PresentOn(OutputSurface& surface, const CDib& frame, const std::vector<RECT>& damage);

    CWlConnection* m_pConnection = nullptr;
    VirtualScreen m_screen;
    std::vector<std::unique_ptr<OutputSurface>> m_surfaces;
    // Buffer releases arrive here, so that waiting for one handles nothing else.
    wl_event_queue* m_pReleaseQueue = nullptr;
    bool m_bShown = false;
    bool m_bBehind = false;
};

}  // namespace platform::wayland
