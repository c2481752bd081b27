// CWnd: the window base class the program's windows derive from. It stands in for the
// Win32 window with its message handlers: derived classes override the handlers they
// need; operations create, show, move and paint the native window. Handlers run on the
// UI thread from the event loop (platform/EventLoop.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Messages.h"
#include "platform/TimerQueue.h"
#include "platform/WinTypes.h"

namespace platform {

class CDib;
struct WindowNative;  // the backend's native window; private to the backend

enum class WindowKind {
    // Never shown: receives messages and timers, and what a second start of the program
    // sends (the program's host window; Instance.h).
    Hidden,
    // A surface above every other window covering the rect given (the virtual screen),
    // that takes the keyboard and the pointer when shown and activated: every key and
    // pointer event goes to it, wherever the pointer is. Where another program still
    // holds them, it keeps asking for about a second. It reports OnActivate(true) once it
    // has both, and OnActivate(false) when it cannot get them or loses them (another
    // window takes them, it is hidden or covered). On X11: an override-redirect window
    // with keyboard and pointer grabs.
    Overlay,
    // A borderless top-level window whose picture has per-pixel alpha (UpdateLayered).
    // With a compositor the alpha blends with what lies below; without one, the window
    // is cut to the pixels whose alpha is at least 128.
    Layered,
};

// IBeam: over text that can be edited.
enum class CursorId { Arrow, Cross, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, IBeam };

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // rect in virtual-screen coordinates (those of GetVirtualScreenRect, whose origin need
    // not be (0, 0)); ignored for Hidden windows. Where the window system places windows
    // itself (BackendCapabilities::placeWindowAtPoint false), only the size counts.
    bool CreateWnd(WindowKind kind, const RECT& rect, const std::wstring& title);
    void DestroyWindow();
    // 0 until created; handles are never reused, so a stale one reaches nobody.
    WindowHandle GetSafeHwnd() const { return m_hWnd; }
    bool IsWindow() const { return m_hWnd != 0; }

    // Map the window; with activate it is raised and takes the focus.
    void ShowWindow(bool activate = true);
    void HideWindow();
    bool IsWindowVisible() const;
    bool IsIconic() const;
    // Raise above the other windows and take the input focus (and an overlay's keyboard
    // and pointer).
    void SetForegroundWindow();
    // Virtual-screen coordinates, as CreateWnd's rect.
    void MoveWindow(const RECT& rect);
    RECT GetWindowRect() const;
    void SetWindowText(const std::wstring& title);
    std::wstring GetWindowText() const { return m_strTitle; }
    void SetCursor(CursorId cursor);

    // The picture the window shows: a top-down 32-bit frame of the window's size that the
    // caller owns and keeps alive while set. Exposed areas are repainted from it.
    void SetFrame(const CDib* frame);
    // Copy the whole frame, or the given part of it, to the screen now.
    void PushFrame();
    void PushFrame(const RECT& dirty);
    // Copy these parts of the frame (client coordinates) to the screen now, all in one
    // round trip to the display server. An array or a vector of RECT converts.
    void PushFrame(std::span<const RECT> dirty);

    // Layered windows: show this premultiplied frame. The window takes the frame's size
    // and keeps a copy, so the caller may free the frame at once.
    void UpdateLayered(const CDib& frame);
    // The window follows the pointer from the press at point (virtual-screen coordinates)
    // until the button is released: the window manager moves it, or the backend itself
    // where the window system has no such move.
    void BeginMoveDrag(POINT point);

    void SetTimer(std::uintptr_t id, UINT periodMs);
    void KillTimer(std::uintptr_t id);
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // A direct call of OnMessage, as SendMessage within one thread is.
    std::intptr_t SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return OnMessage(message, wParam, lParam);
    }

    // Handlers. Points are in client coordinates; flags are MK_* values.
    virtual void OnLButtonDown(UINT /*flags*/, POINT /*pt*/) {}
    virtual void OnLButtonUp(UINT /*flags*/, POINT /*pt*/) {}
    // The second press of a double click arrives here instead of OnLButtonDown.
    virtual void OnLButtonDblClk(UINT /*flags*/, POINT /*pt*/) {}
    virtual void OnRButtonDown(UINT /*flags*/, POINT /*pt*/) {}
    virtual void OnRButtonUp(UINT /*flags*/, POINT /*pt*/) {}
    virtual void OnMouseMove(UINT /*flags*/, POINT /*pt*/) {}
    virtual void OnMouseLeave() {}
    // delta in WHEEL_DELTA units (120 per notch, positive away from the user).
    virtual void OnMouseWheel(UINT /*flags*/, int /*delta*/, POINT /*pt*/) {}
    virtual void OnKeyDown(UINT /*virtualKey*/) {}
    virtual void OnKeyUp(UINT /*virtualKey*/) {}
    // Text typed by the user, already composed by the input method.
    virtual void OnChar(const std::wstring& /*text*/) {}
    virtual void OnActivate(bool /*active*/) {}
    virtual void OnTimer(std::uintptr_t /*id*/) {}
    // Once every pass of the event loop, after the events, posted messages and timers that
    // were ready have all been handled: where a window draws what they changed, so that a
    // burst of pointer motion costs one picture and the last of it is shown at once.
    virtual void OnIdle() {}
    // The window's top-left corner moved to (x, y) in virtual-screen coordinates.
    virtual void OnMove(int /*x*/, int /*y*/) {}
    virtual void OnSize(int /*width*/, int /*height*/) {}
    // Posted, sent and cross-process messages (WM_USER + n, WM_CLOSE ...).
    virtual std::intptr_t OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
        return 0;
    }

    // Messages of these numbers are also taken from other processes. None by default:
    // a message from outside must never carry a pointer into a handler.
    virtual bool AcceptsMessageFromOtherProcesses(UINT /*message*/) const { return false; }

private:
    friend struct WindowNative;  // the backend reaches its native side through it
    WindowHandle m_hWnd = 0;
    std::wstring m_strTitle;
    std::unique_ptr<WindowNative> m_impl;
};

// The live window with this handle, or null.
CWnd* FromHandle(WindowHandle hWnd);

}  // namespace platform
