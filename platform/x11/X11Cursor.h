// Private to platform/x11.
#pragma once

#include <X11/Xlib.h>

#include "platform/Wnd.h"

namespace platform::x11 {
// Made once per id and kept for the life of the connection.
Cursor CursorFor(CursorId id);
}
