// platform/KeyState.h on X11: the state field of the last key, button or motion event.
#include "platform/x11/X11KeyState.h"

#include <X11/X.h>

#include "platform/KeyState.h"
#include "platform/Messages.h"

namespace platform::x11 {
namespace {
unsigned g_state = 0;
}

void RecordInputState(unsigned state) {
    g_state = state;
}

}  // namespace platform::x11

namespace platform {

bool IsKeyDown(UINT virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT:
            return (x11::g_state & ShiftMask) != 0;
        case VK_CONTROL:
            return (x11::g_state & ControlMask) != 0;
        case VK_MENU:
            return (x11::g_state & Mod1Mask) != 0;
        default:
            return false;
    }
}

}  // namespace platform
