// The X11 backend: platform/Backend.h on Xlib. Its operations are defined in the files of
// this folder by concern: X11Connection.cpp (connecting), X11Events.cpp (events),
// X11Window.cpp and X11WindowStyle.cpp (windows), X11Screen.cpp (screens and the grab),
// X11Dib.cpp (shared pictures), X11WindowList.cpp, X11Instance.cpp, X11Clipboard.cpp,
// and one file for each of the small rest. Private to platform/x11.
#pragma once

#include "platform/Backend.h"

namespace platform::x11 {

// Puts the program's window, screen, clipboard and input operations on X11 behind the Backend
// interface. The class has no data members and OpenX11Backend hands out one static instance, so
// state the operations share, such as the connection behind Dpy() and the clipboard offers, lives
// outside it. At the program's end HandOverClipboard may start the executable again, and
// RunClipboardHelper is what that second process runs.
class X11Backend final : public Backend {
public:
    const char* Name() const override { return "x11"; }
    // Holds for the moment of the call: serverSideDimming is false before there is a connection
    // and changes as a compositor starts or ends.
    BackendCapabilities GetCapabilities() override;

    bool Connect(bool openInputMethod, std::string& whyNot) override;
    void OpenInputMethod() override;
    void Disconnect() override;
    int ConnectionFd() override;
    void DispatchEvents() override;
    bool HasQueuedEvents() override;
    void Flush() override;
    void OnBackendTimer(CWnd& window, std::uintptr_t id) override;

    std::unique_ptr<CDib::Memory> AllocateDibMemory(std::size_t bytes, bool zeroed,
                                                    DibMemory kind, bool faultIn) override;

    std::unique_ptr<WindowNative> CreateNativeWindow(CWnd& window, WindowKind kind,
                                                     const RECT& rect) override;
    void DestroyNativeWindow(CWnd& window) override;
    void ShowWindow(CWnd& window, bool activate) override;
    void HideWindow(CWnd& window) override;
    bool IsWindowVisible(const CWnd& window) override;
    bool IsIconic(const CWnd& window) override;
    void SetForegroundWindow(CWnd& window) override;
    void MoveWindow(CWnd& window, const RECT& rect) override;
    RECT GetWindowRect(const CWnd& window) override;
    void SetWindowText(CWnd& window, const std::wstring& title) override;
    void SetCursor(CWnd& window, CursorId cursor) override;
    void SetFrame(CWnd& window, const CDib* frame) override;
    void PushFrame(CWnd& window, std::span<const RECT> dirty) override;
    void PushWholeFrame(CWnd& window) override;
    void UpdateLayered(CWnd& window, const CDib& frame) override;
    void BeginMoveDrag(CWnd& window, POINT rootPoint) override;
    void SetWindowStyle(CWnd& window, const WindowStyle& style) override;
    WindowStyle GetWindowStyle(const CWnd& window) override;
    void SetOwnerWindow(CWnd& window, const CWnd* owner) override;
    void StackAboveOwner(CWnd& window) override;
    void MinimizeWindow(CWnd& window) override;
    void ReleasePointer(CWnd& window) override;
    void SetWindowIcon(CWnd& window, std::span<const CDib* const> pictures) override;
    void SetCompositionHandler(const CWnd& window, CompositionHandler handler) override;
    void SetCompositionCaret(const CWnd& window, const RECT& caret) override;
    void DimShownOverlay(CWnd& overlay, const std::vector<RECT>& rects, BYTE alpha) override;
    void StepBackOverlay(CWnd& overlay) override;
    void BringBackOverlay(CWnd& overlay) override;
    std::string DialogParentHandle(const CWnd& window) override;

    RECT GetVirtualScreenRect() override;
    std::vector<MonitorInfo> GetMonitors() override;
    RECT GetWorkArea() override;
    double GetDesktopDpi() override;
    bool IsCompositorRunning() override;
    bool GrabScreen(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting,
                    const std::function<void()>& onceAsked) override;
    bool WatchScreenDamage(std::function<void(const RECT&)> onDamage) override;
    void StopWatchingScreenDamage() override;

    std::vector<NativeWindow> ListDesktopWindows() override;

    bool AcquireInstanceLock(const std::string& name, int timeoutMs) override;
    void ReleaseInstanceLock() override;
    bool PostToRunningInstance(const std::wstring& hostTitle, UINT message, WPARAM wParam,
                               LPARAM lParam) override;

    // Offers the text as UTF-8 under two targets sharing one buffer, and as Latin-1 under STRING,
    // where U+00E9 becomes the byte 0xE9 and U+20AC a '?'. Without a display the text stays in
    // this process and the result is still true.
    bool SetClipboardText(const std::string& utf8) override;
    // Blocks while another owner answers. STRING is tried only when UTF8_STRING was refused, and
    // both share one deadline of 2000 ms: a refusal after 300 ms leaves 1700.
    std::optional<std::string> GetClipboardText() override;
    bool SetClipboardImagePng(std::vector<std::uint8_t> png) override;
    // Does nothing unless connected and owning the clipboard. The helper starts only if no manager
    // saved the data and the clipboard is still ours; transfers then get up to 2000 ms to finish.
    void HandOverClipboard() override;
    // Expects the payload as a regular file on standard input, and writes '1' to standard output
    // only once it owns the clipboard. Returns 1 if either fails; otherwise it serves without a
    // time limit.
    int RunClipboardHelper() override;

    POINT GetCursorPos() override;
    std::int16_t GetKeyState(UINT virtualKey) override;
    unsigned GetCaretBlinkTime() override;
};

}  // namespace platform::x11
