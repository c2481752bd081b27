// GetKeyState's answer for the modifier keys: whether Shift, Control or Alt was held when
// the key or button event being handled happened (not the keyboard's state now).
#pragma once

#include "platform/WinTypes.h"

namespace platform {

// virtualKey: VK_SHIFT, VK_CONTROL or VK_MENU; other keys are never down.
bool IsKeyDown(UINT virtualKey);

}  // namespace platform
