// The live windows by handle, and the timer ids the backend keeps for itself.
// Private to platform/.
#pragma once

#include <cstdint>

#include "platform/TimerQueue.h"

namespace platform {

class CWnd;

WindowHandle RegisterWindow(CWnd* window);
void UnregisterWindow(WindowHandle hWnd);

// Timer ids from here up belong to the backend (a grab retry, say): the loop hands them
// to Backend::OnBackendTimer instead of CWnd::OnTimer.
constexpr std::uintptr_t kBackendTimerBase = 0xFFFF0000u;

}  // namespace platform
