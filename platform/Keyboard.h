// The keyboard's state as GetKeyState reports it: whether a key is held down right now.
#pragma once

#include <cstdint>

namespace platform {

// Negative while the key with this virtual-key code (VK_CONTROL, 'A'..'Z', '0'..'9' ...)
// is held down, else 0. Either Control, Shift or Alt key counts for VK_CONTROL, VK_SHIFT
// and VK_MENU. 0 without a display and for keys the program has no code for.
std::int16_t GetKeyState(int virtualKey);

}  // namespace platform
