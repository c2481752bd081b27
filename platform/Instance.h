// One running instance per session, and how a second start reaches it: the program's
// named lock, and a message to the window of the instance that holds it.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace platform {

// Becomes the owner of the session-wide lock of that name (one per X display, or per
// Wayland display) when nobody holds it. A lock held by an instance that has begun to end
// may be freed any moment: for that one it waits up to timeoutMs. A lock held by a
// running instance is not going to be freed, so it returns false at once. The lock is
// held until ReleaseInstanceLock or the end of the process (the system frees it then,
// however the process ends). On X11: ownership of the selection of that name.
bool AcquireInstanceLock(const std::string& name, int timeoutMs);
// Gives the lock up as the program begins to end, so that a start while it is still
// ending (serving the clipboard, tearing windows down) becomes the new instance.
void ReleaseInstanceLock();

// Asks the instance that holds the lock for something (a new capture): its window titled
// hostTitle receives the message as one from another process, so that window's
// AcceptsMessageFromOtherProcesses decides. False when there is nobody to tell, such as
// an instance still starting whose window has no title yet. On X11: a ClientMessage to
// the first top-level window of the display with that title.
bool PostToRunningInstance(const std::wstring& hostTitle, UINT message, WPARAM wParam,
                           LPARAM lParam);

}  // namespace platform
