// Where the pointer is: a window appearing under a pointer that does not move learns its
// position from here, since no motion event tells it.
#pragma once

#include "platform/WinTypes.h"

namespace platform {
// The pointer in root (screen) coordinates; false when it is not on this screen.
bool GetCursorPos(POINT& point);
}  // namespace platform
