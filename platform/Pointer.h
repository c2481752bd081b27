// Where the pointer is, and converting points between a window's client coordinates and
// root (screen) coordinates, as GetCursorPos, ClientToScreen and ScreenToClient do.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

class CWnd;

// The pointer's position in root coordinates; (0, 0) without a display.
POINT GetCursorPos();

// Client coordinates of window are root coordinates less its top-left corner (the
// program's windows have no frame of their own).
POINT ClientToScreen(const CWnd& window, POINT pt);
POINT ScreenToClient(const CWnd& window, POINT pt);

}  // namespace platform
