// The portable interfaces whose work is the display backend's: each hands the call to the
// backend serving the process (Backend.h).
#include <utility>

#include "platform/Backend.h"
#include "platform/Clipboard.h"
#include "platform/DesktopSettings.h"
#include "platform/EventLoop.h"
#include "platform/FileDialog.h"
#include "platform/Instance.h"
#include "platform/KeyState.h"
#include "platform/OverlayFirstDim.h"
#include "platform/OverlayStep.h"
#include "platform/Pointer.h"
#include "platform/Process.h"
#include "platform/ScreenDamage.h"
#include "platform/WindowIcon.h"

namespace platform {

// Capabilities.h
BackendCapabilities GetBackendCapabilities() { return CurrentBackend().GetCapabilities(); }
// Has to work before InitPlatform too, where it gives "none", so CurrentBackend must return a
// usable object even while nothing is connected.
const char* GetBackendName() { return CurrentBackend().Name(); }

// Screen.h
RECT GetVirtualScreenRect() { return CurrentBackend().GetVirtualScreenRect(); }
std::vector<MonitorInfo> GetMonitors() { return CurrentBackend().GetMonitors(); }
RECT GetWorkArea() { return CurrentBackend().GetWorkArea(); }
RECT GetWorkAreaAt(POINT point) { return CurrentBackend().GetWorkAreaAt(point); }
double GetDesktopDpi() { return CurrentBackend().GetDesktopDpi(); }
bool IsCompositorRunning() { return CurrentBackend().IsCompositorRunning(); }
// The caller supplies dib. One from CDib::CreateForGrab holds undefined pixels, so they mean
// nothing until a grab has filled them.
bool GrabScreen(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting,
                const std::function<void()>& onceAsked) {
    return CurrentBackend().GrabScreen(source, dib, whileWaiting, onceAsked);
}

// ScreenDamage.h
bool WatchScreenDamage(std::function<void(const RECT&)> onDamage) {
    // onDamage arrives by value and is moved on, so whatever its closure captured is not copied a
    // second time here.
    return CurrentBackend().WatchScreenDamage(std::move(onDamage));
}
void StopWatchingScreenDamage() { CurrentBackend().StopWatchingScreenDamage(); }

// WindowList.h
std::vector<NativeWindow> ListDesktopWindows() { return CurrentBackend().ListDesktopWindows(); }

// Instance.h
bool AcquireInstanceLock(const std::string& name, int timeoutMs) {
    return CurrentBackend().AcquireInstanceLock(name, timeoutMs);
}
void ReleaseInstanceLock() { CurrentBackend().ReleaseInstanceLock(); }
bool PostToRunningInstance(const std::wstring& hostTitle, UINT message, WPARAM wParam,
                           LPARAM lParam) {
    return CurrentBackend().PostToRunningInstance(hostTitle, message, wParam, lParam);
}

// Clipboard.h
bool SetClipboardText(const std::string& utf8) { return CurrentBackend().SetClipboardText(utf8); }
std::optional<std::string> GetClipboardText() { return CurrentBackend().GetClipboardText(); }
bool SetClipboardImagePng(std::vector<std::uint8_t> png) {
    // The PNG bytes can be large: a caller that moves its vector in has them passed along without
    // a copy, while one that passes a named vector pays for exactly one.
    return CurrentBackend().SetClipboardImagePng(std::move(png));
}
// May be called without testing clipboardOutlivesProgram first, since it does nothing where the
// backend cannot keep the data.
void HandOverClipboard() { CurrentBackend().HandOverClipboard(); }
// The helper serves on the backend its parent used, which names it in the environment.
int RunClipboardHelper() {
    DetachFromLauncher();
    // Must come before CurrentBackend is used below, which would otherwise not be the connected
    // one. Exit status 1 means no backend connected; no whyNot is passed, so the reason is
    // dropped.
    if (!InitPlatform()) return 1;
    return CurrentBackend().RunClipboardHelper();
}

// Pointer.h, KeyState.h, DesktopSettings.h
POINT GetCursorPos() { return CurrentBackend().GetCursorPos(); }
// Test the result with < 0: the high bit, 0x8000, reads as -32768 in a signed 16-bit value.
std::int16_t GetKeyState(UINT virtualKey) { return CurrentBackend().GetKeyState(virtualKey); }
// This is half the blink cycle, so a cycle of 1200 ms gives 600. Check for 0, which means a steady
// caret, before using it as a timer interval.
unsigned GetCaretBlinkTime() { return CurrentBackend().GetCaretBlinkTime(); }

// WindowStyle.h
void SetWindowStyle(CWnd& window, const WindowStyle& style) {
    CurrentBackend().SetWindowStyle(window, style);
}
WindowStyle GetWindowStyle(const CWnd& window) { return CurrentBackend().GetWindowStyle(window); }
void SetOwnerWindow(CWnd& window, const CWnd* owner) {
    CurrentBackend().SetOwnerWindow(window, owner);
}
void StackAboveOwner(CWnd& window) { CurrentBackend().StackAboveOwner(window); }
void MinimizeWindow(CWnd& window) { CurrentBackend().MinimizeWindow(window); }
void ReleasePointer(CWnd& window) { CurrentBackend().ReleasePointer(window); }

// WindowIcon.h, InputMethod.h
void SetWindowIcon(CWnd& window, std::span<const CDib* const> pictures) {
    // The span owns neither the array nor the pictures, so both must stay alive at least until
    // this call returns.
    CurrentBackend().SetWindowIcon(window, pictures);
}
void SetCompositionHandler(const CWnd& window, CompositionHandler handler) {
    // An empty handler is moved through like any other, so clearing takes the same path as
    // setting.
    CurrentBackend().SetCompositionHandler(window, std::move(handler));
}
void SetCompositionCaret(const CWnd& window, const RECT& caret) {
    CurrentBackend().SetCompositionCaret(window, caret);
}

// OverlayFirstDim.h, OverlayStep.h
void DimShownOverlay(CWnd& overlay, const std::vector<RECT>& rects, BYTE alpha) {
    // Meant for backends that report serverSideDimming; ask GetBackendCapabilities before showing
    // an overlay that has no picture yet.
    CurrentBackend().DimShownOverlay(overlay, rects, alpha);
}
void StepBackOverlay(CWnd& overlay) { CurrentBackend().StepBackOverlay(overlay); }
void BringBackOverlay(CWnd& overlay) { CurrentBackend().BringBackOverlay(overlay); }
// The result fits SaveDialogOptions::parentWindow unchecked: empty means no native window here and
// no parent there.
std::string DialogParentHandle(const CWnd& window) {
    return CurrentBackend().DialogParentHandle(window);
}

}  // namespace platform
