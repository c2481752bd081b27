// One running instance per display, and messages between processes: the program's named
// lock and the message a second start sends to the window of the running one.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace platform {

// Becomes the owner of the display-wide lock of that name when nobody holds it. A lock
// held by an instance that has begun to end may be freed any moment: for that one it
// waits up to timeoutMs. A lock held by a running instance is not going to be freed, so
// it returns false at once. The lock is held until ReleaseInstanceLock or the end of the
// process (the display server frees it then).
bool AcquireInstanceLock(const std::string& name, int timeoutMs);
// Gives the lock up as the program begins to end, so that a start while it is still
// ending (serving the clipboard, tearing windows down) becomes the new instance.
void ReleaseInstanceLock();

// Posts the message to the first top-level window of any process whose title is title.
// False when there is no such window.
bool PostToWindowTitled(const std::wstring& title, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
