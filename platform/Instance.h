// One running instance per display, and messages between processes: the program's named
// lock and the message a second start sends to the window of the running one.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace platform {

// Waits up to timeoutMs to become the owner of the display-wide lock of that name. The
// lock is held until the process ends; the display server frees it then.
bool AcquireInstanceLock(const std::string& name, int timeoutMs);

// Posts the message to the first top-level window of any process whose title is title.
// False when there is no such window.
bool PostToWindowTitled(const std::wstring& title, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
