// The Wayland backend for wlroots compositors: platform/Backend.h on the pieces of this
// folder. WlConnection (globals, outputs), WlVirtualScreen and WlScreenGrab (screens and
// the frozen picture, wlr-screencopy), WlOverlay (the overlay window, wlr-layer-shell) with
// WlOverlayStep.cpp (its step behind another program's dialog), WlInput (seat),
// WlInstance.cpp (the lock and the socket of one instance per session),
// WlKeys.cpp (keysyms to virtual keys), WlLayered.cpp with WlLayeredWindow (the other
// windows: toasts, menus, dialogs, the pinned preview; WlXdgLayered.cpp and WlXdgSurface
// where there is no layer shell), WlClipboard (wlr-data-control, else WlSelection) and
// WlClipboardHelper.cpp (the copy after the program's end), WlInputMethod.cpp with
// WlTextInput (input methods, zwp_text_input_v3). Private to platform/wayland.
//
// What it serves: the hidden host window, the overlay with its input, screens, the grab,
// the instance lock, messages from a second start and the layered windows.
#pragma once

#include <memory>
#include <vector>

#include "platform/Backend.h"
#include "platform/DoubleClick.h"
#include "platform/wayland/ServiceScreenGrab.h"
#include "platform/wayland/WlClipboard.h"
#include "platform/wayland/WlConnection.h"
#include "platform/wayland/WlInput.h"
#include "platform/wayland/WlLayeredWindow.h"
#include "platform/wayland/WlOverlay.h"
#include "platform/wayland/WlSelection.h"
#include "platform/wayland/WlTextInput.h"
#include "platform/wayland/WlVirtualScreen.h"

struct wl_callback;

namespace platform::wayland {

// The backend's side of a window.
struct WlWindow : WindowNative {
    CWnd* window = nullptr;
    WindowKind kind = WindowKind::Hidden;
    RECT rect{};
    bool shown = false;
    const CDib* frame = nullptr;
    std::unique_ptr<CWlOverlay> overlay;  // while an overlay is shown
    // Layered windows: the surface while shown, and a copy of the picture it shows.
    std::unique_ptr<CWlLayeredWindow> layered;
    std::unique_ptr<CDib> picture;
    WindowStyle style;
    const CWnd* owner = nullptr;  // SetOwnerWindow: shown over it where windows cannot be placed
    // BeginMoveDrag: the pointer's press and the window's rect then (virtual screen).
    bool dragging = false;
    POINT dragFrom{};
    RECT dragRect{};
    // Shown, its frame not yet presented: the next push or flush presents it, once.
    bool firstPresentDue = false;
    DoubleClickTracker clicks;
};

class WaylandBackend final : public Backend {
public:
    ~WaylandBackend() override;

    const char* Name() const override { return "wayland"; }
    // A window list on sway (its IPC) and KWin (its scripting); a clipboard that outlives
    // the program where data control is offered; no dimming before the first picture, no
    // placing at a point, no kept screen.
    BackendCapabilities GetCapabilities() override;

    bool Connect(bool openInputMethod, std::string& whyNot) override;
    void Disconnect() override;
    int ConnectionFd() override;
    void DispatchEvents() override;
    bool HasQueuedEvents() override;
    void Flush() override;
    // WlShmDib.cpp: shared frames in memory the compositor reads.
    std::unique_ptr<CDib::Memory> AllocateDibMemory(std::size_t bytes, bool zeroed, DibMemory kind,
                                                    bool faultIn) override;

    std::unique_ptr<WindowNative> CreateNativeWindow(CWnd& window, WindowKind kind,
                                                     const RECT& rect) override;
    void DestroyNativeWindow(CWnd& window) override;
    void ShowWindow(CWnd& window, bool activate) override;
    void HideWindow(CWnd& window) override;
    bool IsWindowVisible(const CWnd& window) override;
    void MoveWindow(CWnd& window, const RECT& rect) override;
    RECT GetWindowRect(const CWnd& window) override;
    void SetCursor(CWnd& window, CursorId cursor) override;
    void SetFrame(CWnd& window, const CDib* frame) override;
    void PushFrame(CWnd& window, std::span<const RECT> dirty) override;
    void PushWholeFrame(CWnd& window) override;
    void UpdateLayered(CWnd& window, const CDib& frame) override;
    void BeginMoveDrag(CWnd& window, POINT point) override;
    void SetWindowStyle(CWnd& window, const WindowStyle& style) override;
    WindowStyle GetWindowStyle(const CWnd& window) override;
    void SetOwnerWindow(CWnd& window, const CWnd* owner) override;
    void SetCompositionHandler(const CWnd& window, CompositionHandler handler) override;
    void SetCompositionCaret(const CWnd& window, const RECT& caret) override;
    // WlOverlayStep.cpp: behind another program's dialog and back.
    void StepBackOverlay(CWnd& overlay) override;
    void BringBackOverlay(CWnd& overlay) override;

    RECT GetVirtualScreenRect() override;
    std::vector<MonitorInfo> GetMonitors() override;
    std::vector<NativeWindow> ListDesktopWindows() override;
    RECT GetWorkArea() override;
    // The output under point (a layer surface is shown on one output); the first one when
    // point is on none.
    RECT GetWorkAreaAt(POINT point) override;
    double GetDesktopDpi() override;
    bool IsCompositorRunning() override { return true; }
    bool GrabScreen(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting,
                    const std::function<void()>& onceAsked) override;

    bool AcquireInstanceLock(const std::string& name, int timeoutMs) override;
    void ReleaseInstanceLock() override;
    bool PostToRunningInstance(const std::wstring& title, UINT message, WPARAM wParam,
                            LPARAM lParam) override;

    bool SetClipboardText(const std::string& utf8) override;
    std::optional<std::string> GetClipboardText() override;
    bool SetClipboardImagePng(std::vector<std::uint8_t> png) override;
    void HandOverClipboard() override;
    int RunClipboardHelper() override;

    // The compositor has answered the overlay's request for the keyboard.
    void OnKeyboardAnswer();

    POINT GetCursorPos() override;
    std::int16_t GetKeyState(UINT virtualKey) override;

private:
    void UpdateScreen();
    // The virtual screen of outputs in the program's pixels (m_nScale).
    VirtualScreen ScreenOf(const std::vector<const WlOutput*>& outputs) const;
    WlWindow* ShownOverlay() const;
    // The overlay's surfaces over the current outputs, asked for, not yet configured.
    std::unique_ptr<CWlOverlay> RequestOverlay();
    void OnPointer(const WlPointerEvent& event);
    void OnKey(const WlKeyEvent& event);
    void OnKeyboardFocus(bool focused);
    // WlOverlayFocus.cpp: the keyboard taken from the overlay by the compositor, asked back.
    void AskForKeyboardBack(WlWindow& overlay);
    void ForgetKeyboardQuestion();
    // WlLayered.cpp: layered windows on layer surfaces.
    void ShowLayered(WlWindow& native);
    void PlaceLayered(WlWindow& native);
    void PresentLayered(WlWindow& native);
    // The overlay's surfaces go; the windows shown on them as sub-surfaces go first and
    // come back as layer surfaces.
    void DestroyOverlaySurfaces(WlWindow& overlay);
    // A key press, or a button press on pressed, puts the notices away, and a button press
    // the menus it is not on; true when it goes no further (it was on a notice, or closed a
    // menu).
    bool PutAwayOnPress(bool button, wl_surface* pressed = nullptr);
    WlWindow* LayeredOf(wl_surface* surface) const;
    bool MapLayered(wl_surface* surface, double x, double y, POINT& point) const;
    // False when the event was a move drag's, which the window does not see.
    bool DragLayered(WlWindow& native, const WlPointerEvent& event);
    // WlXdgLayered.cpp, without a layer shell: the popup parent of a window about to be
    // shown on an output (none: a toplevel), and the popups of a window about to lose
    // its surfaces, taken down before it and shown again (ShowXdgChildrenAgain) after.
    void ChooseXdgParent(const WlWindow& native, std::size_t outputIndex,
                         WlLayeredPlacement& placement) const;
    std::vector<WlWindow*> TakeXdgChildren(const WlWindow& parent);
    void ShowXdgChildrenAgain(const std::vector<WlWindow*>& children);
    // A window the user asked the compositor to close gets WM_CLOSE.
    void DeliverCloseRequests();
    // WlInputMethod.cpp: the overlay's text box and the input method.
    void OpenTextInput();
    // Enables the text input while the window with the composition is the shown overlay
    // and its surface has the keyboard and the text-input focus; disables it otherwise.
    void UpdateTextInput();
    // The instance makes the first capture at once: where a desktop service takes the
    // picture, it is asked for now, once, and taken while the program prepares the overlay.
    void AskForFirstPicture();
    // WlInstance.cpp: the socket a second start writes to.
    void ListenForSecondStarts(const std::string& path);
    void AcceptSecondStart();
    void StopListening();

    std::unique_ptr<CWlConnection> m_connection;
    std::unique_ptr<CWlInput> m_input;
    std::unique_ptr<CWlClipboard> m_clipboard;  // null without data control
    std::unique_ptr<CWlSelection> m_selection;  // the core selection where that is null
    std::unique_ptr<CWlTextInput> m_textInput;  // null without text input
    // The window whose text box has the edit (SetCompositionHandler), and its caret.
    struct Composition {
        const CWnd* window = nullptr;
        CompositionHandler handler;
        RECT caret{};
        bool caretKnown = false;  // the text input waits for it
    } m_composition;
    std::string m_swaySocket;                   // sway's IPC; empty elsewhere
    bool m_bKWinWindows = false;                // KWin's scripting (KWinWindows.h)
    // The frozen picture's service where the compositor has no screen copy; null else.
    std::unique_ptr<CServiceScreenGrab> m_serviceGrab;
    bool m_bAskedFirstPicture = false;
    VirtualScreen m_screen;
    // The program's pixels per logical unit: the largest output scale at the connection.
    // Its text and pictures are drawn for that scale (GetDesktopDpi), so it stays while
    // outputs come and go.
    int m_nScale = 0;
    std::vector<WlWindow*> m_windows;
    // One descriptor for the loop to wait on: the compositor's socket, the key-repeat
    // timer and the instance's socket, in an epoll set.
    int m_nEpollFd = -1;
    int m_nLockFd = -1;
    int m_nListenFd = -1;
    std::string m_socketPath;
    POINT m_ptPointer{};       // virtual-screen coordinates
    WlWindow* m_pKeyWindow = nullptr;  // the layered window with the keyboard
    std::vector<UINT> m_keysDown;
    // The keyboard left one of the overlay's surfaces; asked back once the events at hand
    // are handled without its coming to another of them (WlOverlayFocus.cpp).
    bool m_bOverlayKeyboardLeft = false;
    wl_callback* m_pKeyboardAnswer = nullptr;  // while the overlay asks for the keyboard back
};

// The virtual key of an xkb keysym; 0 for keys the program has no code for.
UINT VirtualKeyFromKeysym(std::uint32_t keysym);

}  // namespace platform::wayland
