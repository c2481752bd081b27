// The display backend: what the portable layer asks of the window system it runs on.
// Private to platform/: the code above it calls the portable interfaces (Wnd.h,
// Screen.h ...), which hand the work to the backend chosen when the program started
// (BackendList.cpp). Before that, and after ShutdownPlatform, this base class answers as
// a process without a display does; a backend overrides what its system can do, and its
// native handles stay inside its own folder (WindowNative and CDib::Memory are the
// portable faces of them).
//
// A new backend is a folder platform/<name>/ (named in platform/CMakeLists.txt) with a
// class derived from this one, and one entry in BackendList.cpp; built as a module
// (BackendModule.h) its libraries load only when its session is tried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Capabilities.h"
#include "platform/Dib.h"
#include "platform/InputMethod.h"
#include "platform/Screen.h"
#include "platform/WindowList.h"
#include "platform/WindowStyle.h"
#include "platform/Wnd.h"

namespace platform {

// The backend's side of a window: what CWnd::m_impl holds.
struct WindowNative {
    virtual ~WindowNative() = default;
    // Null before the window is created and after it is destroyed.
    static WindowNative* Of(const CWnd& window) { return window.m_impl.get(); }
};

class Backend {
public:
    virtual ~Backend() = default;

    // As TESSEL_BACKEND names it.
    virtual const char* Name() const { return "none"; }
    virtual BackendCapabilities GetCapabilities() { return BackendCapabilities{}; }

    // Connection and events.
    //
    // Connects to the server of the session. openInputMethod false leaves the input
    // method to OpenInputMethod. False when the backend cannot serve this session, with
    // one line for the user in whyNot.
    virtual bool Connect(bool /*openInputMethod*/, std::string& whyNot) {
        whyNot = "no display";
        return false;
    }
    virtual void OpenInputMethod() {}
    virtual void Disconnect() {}
    // The connection's file descriptor, to wait on with poll(); -1 without one.
    virtual int ConnectionFd() { return -1; }
    // Reads and dispatches every event that has arrived.
    virtual void DispatchEvents() {}
    // True when events are already read and waiting; the loop must not block then.
    virtual bool HasQueuedEvents() { return false; }
    virtual void Flush() {}
    // A timer of the backend's own (an id from kBackendTimerBase up) fired for window.
    virtual void OnBackendTimer(CWnd& /*window*/, std::uintptr_t /*id*/) {}

    // Pictures: the bytes of a CDib. The heap here.
    virtual std::unique_ptr<CDib::Memory> AllocateDibMemory(std::size_t bytes, bool zeroed,
                                                            DibMemory kind, bool faultIn);

    // Windows (Wnd.h): the native side of window, made; null when it cannot be.
    virtual std::unique_ptr<WindowNative> CreateNativeWindow(CWnd& /*window*/, WindowKind,
                                                             const RECT& /*rect*/) {
        return nullptr;
    }
    // Called before the native side is freed.
    virtual void DestroyNativeWindow(CWnd& /*window*/) {}
    virtual void ShowWindow(CWnd& /*window*/, bool /*activate*/) {}
    virtual void HideWindow(CWnd& /*window*/) {}
    virtual bool IsWindowVisible(const CWnd& /*window*/) { return false; }
    virtual bool IsIconic(const CWnd& /*window*/) { return false; }
    virtual void SetForegroundWindow(CWnd& /*window*/) {}
    virtual void MoveWindow(CWnd& /*window*/, const RECT& /*rect*/) {}
    virtual RECT GetWindowRect(const CWnd& /*window*/) { return RECT{}; }
    virtual void SetWindowText(CWnd& /*window*/, const std::wstring& /*title*/) {}
    virtual void SetCursor(CWnd& /*window*/, CursorId) {}
    virtual void SetFrame(CWnd& /*window*/, const CDib* /*frame*/) {}
    virtual void PushFrame(CWnd& /*window*/, std::span<const RECT> /*dirty*/) {}
    virtual void PushWholeFrame(CWnd& /*window*/) {}
    virtual void UpdateLayered(CWnd& /*window*/, const CDib& /*frame*/) {}
    virtual void BeginMoveDrag(CWnd& /*window*/, POINT /*point*/) {}
    // WindowStyle.h, WindowIcon.h, InputMethod.h, OverlayFirstDim.h, OverlayStep.h.
    virtual void SetWindowStyle(CWnd& /*window*/, const WindowStyle&) {}
    virtual WindowStyle GetWindowStyle(const CWnd& /*window*/) { return WindowStyle{}; }
    virtual void SetOwnerWindow(CWnd& /*window*/, const CWnd* /*owner*/) {}
    virtual void StackAboveOwner(CWnd& /*window*/) {}
    virtual void MinimizeWindow(CWnd& /*window*/) {}
    virtual void ReleasePointer(CWnd& /*window*/) {}
    virtual void SetWindowIcon(CWnd& /*window*/, std::span<const CDib* const> /*pictures*/) {}
    virtual void SetCompositionHandler(const CWnd& /*window*/, CompositionHandler) {}
    virtual void SetCompositionCaret(const CWnd& /*window*/, const RECT& /*caret*/) {}
    virtual void DimShownOverlay(CWnd& /*overlay*/, const std::vector<RECT>& /*rects*/,
                                 BYTE /*alpha*/) {}
    virtual void StepBackOverlay(CWnd& /*overlay*/) {}
    virtual void BringBackOverlay(CWnd& /*overlay*/) {}
    // Dialogs of other programs (FileDialog.h).
    virtual std::string DialogParentHandle(const CWnd& /*window*/) { return {}; }

    // Screens (Screen.h).
    virtual RECT GetVirtualScreenRect() { return RECT{}; }
    virtual std::vector<MonitorInfo> GetMonitors() { return {}; }
    virtual RECT GetWorkArea() { return RECT{}; }
    virtual RECT GetWorkAreaAt(POINT /*point*/) { return GetWorkArea(); }
    virtual double GetDesktopDpi() { return 0; }
    virtual bool IsCompositorRunning() { return false; }
    virtual bool GrabScreen(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting,
                            const std::function<void()>& onceAsked);
    // ScreenDamage.h.
    virtual bool WatchScreenDamage(std::function<void(const RECT&)> /*onDamage*/) { return false; }
    virtual void StopWatchingScreenDamage() {}

    // The desktop's windows (WindowList.h).
    virtual std::vector<NativeWindow> ListDesktopWindows() { return {}; }

    // One instance per session (Instance.h).
    virtual bool AcquireInstanceLock(const std::string& /*name*/, int /*timeoutMs*/) { return false; }
    virtual void ReleaseInstanceLock() {}
    virtual bool PostToRunningInstance(const std::wstring& /*hostTitle*/, UINT, WPARAM,
                                       LPARAM) {
        return false;
    }

    // The clipboard (Clipboard.h). Without a display, text stays within this process, as on
    // a desktop of its own (tools and tests that never open one).
    virtual bool SetClipboardText(const std::string& utf8);
    virtual std::optional<std::string> GetClipboardText();
    virtual bool SetClipboardImagePng(std::vector<std::uint8_t> /*png*/) { return false; }
    virtual void HandOverClipboard() {}
    virtual int RunClipboardHelper() { return 1; }

    // Pointer.h, KeyState.h, DesktopSettings.h.
    virtual POINT GetCursorPos() { return POINT{}; }
    virtual std::int16_t GetKeyState(UINT /*virtualKey*/) { return 0; }
    virtual unsigned GetCaretBlinkTime();

private:
    std::optional<std::string> m_localClipboardText;
};

// The backend serving the process: the base class until InitPlatform has connected one.
Backend& CurrentBackend();

// Chooses and connects the backend (BackendChoice.h); true at once when one is connected.
bool ConnectBackend(bool openInputMethod, std::string& whyNot);
void DisconnectBackend();

}  // namespace platform
