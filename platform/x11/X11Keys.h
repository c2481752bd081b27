// Private to platform/x11.
#pragma once

#include <X11/Xlib.h>

#include "platform/WinTypes.h"

namespace platform::x11 {
// 0 for keys the program has no code for.
UINT VirtualKeyFromKeysym(KeySym sym);
}
