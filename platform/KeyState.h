// The keyboard as it is now, for code that polls it (a Control+C check on a timer)
// rather than waiting for key events.
#pragma once

#include <cstdint>

#include "platform/Messages.h"

namespace platform {

// GetKeyState: the high bit (the value is negative) while the key of this virtual-key
// code is down, on the real keyboard whichever window has the focus; 0 while it is up.
// The low, toggle bit is not reported. Also answers for the mouse buttons
// (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON). Called from OnKeyDown, it reports Shift, Control
// and Alt as they were when that key went down.
std::int16_t GetKeyState(UINT virtualKey);

}  // namespace platform
