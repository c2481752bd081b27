// The one event loop of the UI thread: native events, posted messages and timers, with
// nested loops for modal dialogs. Only PostMessage may be called from other threads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TimerQueue.h"
#include "platform/WinTypes.h"

namespace platform {

class CWnd;

// Connects to the display, through the backend that serves this session (Wayland or
// X11, or the one TESSEL_BACKEND names). False when there is none, with one line for the
// user in whyNot. With deferInputMethod the input method (slow to open: it reads the
// locale's compose tables) waits for OpenInputMethod, so that a first picture need not
// wait for it; keys typed meanwhile give their plain text.
bool InitPlatform(bool deferInputMethod = false, std::string* whyNot = nullptr);
// Opens the input method if it is not yet, and gives every window an input context.
void OpenInputMethod();
void ShutdownPlatform();

// Thread-safe. A message for a window destroyed before it is handled is dropped.
void PostMessage(WindowHandle hWnd, UINT message, WPARAM wParam, LPARAM lParam);
std::intptr_t SendMessage(WindowHandle hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Milliseconds of a monotonic clock; the 32-bit form wraps like GetTickCount.
std::int64_t GetTickCount64();
inline DWORD GetTickCount() { return DWORD(GetTickCount64()); }

// A loop that runs until End is called, as a modal dialog's loop does. Loops nest: every
// window keeps receiving its events while an inner loop runs.
class ModalLoop {
public:
    // Returns the value given to End.
    int Run();
    void End(int result);
    bool IsRunning() const { return m_bRunning; }

private:
    bool m_bRunning = false;
    bool m_bEnded = false;
    int m_nResult = 0;
};

// From now on SIGTERM, SIGINT and SIGHUP (the session ending, a kill, Control+C) post this
// message to window instead of ending the process at once, so the program ends the way
// it always does, handing its clipboard on. A second such signal ends it at once.
void PostOnTerminationSignal(WindowHandle window, UINT message, WPARAM wParam);

// Sends what is buffered for the display now, so it acts before the caller goes on.
void FlushDisplay();

// Handles what is ready; waits at most timeoutMs for something when nothing is
// (-1: until something arrives). Used by ModalLoop and by tests.
void PumpEvents(int timeoutMs);

}  // namespace platform
