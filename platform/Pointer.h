// Where the pointer is, and converting points between a window's client coordinates and
// virtual-screen coordinates (Screen.h), as GetCursorPos, ClientToScreen and
// ScreenToClient do.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

class CWnd;

// The pointer's position in virtual-screen coordinates; (0, 0) without a display, and
// where the window system does not tell (Wayland tells a client only while the pointer
// is over one of its windows: then the last position it told).
POINT GetCursorPos();

// Client coordinates of window are virtual-screen coordinates less its top-left corner
// (the program's windows have no frame of their own).
POINT ClientToScreen(const CWnd& window, POINT pt);
POINT ScreenToClient(const CWnd& window, POINT pt);

}  // namespace platform
