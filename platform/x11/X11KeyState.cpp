// Implements platform/KeyState.h with the server's key map (XQueryKeymap: one round trip)
// and, for the mouse buttons, the pointer's button state; for the modifiers inside a key
// press's handlers, that key press's own state.
#include <X11/XKBlib.h>

#include "platform/KeyState.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Events.h"
#include "platform/x11/X11Keys.h"

namespace platform {

using namespace x11;

namespace {

constexpr std::int16_t kDown = std::int16_t(0x8000);

std::int16_t ButtonState(UINT virtualKey) {
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask = 0;
    XQueryPointer(Dpy(), Root(), &root, &child, &rootX, &rootY, &x, &y, &mask);
    unsigned button = virtualKey == VK_LBUTTON   ? Button1Mask
                      : virtualKey == VK_RBUTTON ? Button3Mask
                                                 : Button2Mask;
    return (mask & button) ? kDown : 0;
}

}  // namespace

std::int16_t X11Backend::GetKeyState(UINT virtualKey) {
    if (!Dpy() || virtualKey == 0) return 0;
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON)
        return ButtonState(virtualKey);
    // Inside a key press's handlers, the modifiers of that key press.
    if (const int modifiers = KeyEventModifiers(); modifiers >= 0) {
        if (virtualKey == VK_SHIFT) return (modifiers & ShiftMask) ? kDown : 0;
        if (virtualKey == VK_CONTROL) return (modifiers & ControlMask) ? kDown : 0;
        if (virtualKey == VK_MENU) return (modifiers & Mod1Mask) ? kDown : 0;
    }
    char keys[32];
    XQueryKeymap(Dpy(), keys);
    int minCode, maxCode;
    XDisplayKeycodes(Dpy(), &minCode, &maxCode);
    // Every key whose unshifted symbol has this code counts: both Control keys are
    // VK_CONTROL, as on Windows.
    for (int code = minCode; code <= maxCode; ++code) {
        if (!(keys[code / 8] & (1 << (code % 8)))) continue;
        KeySym sym = XkbKeycodeToKeysym(Dpy(), KeyCode(code), 0, 0);
        if (VirtualKeyFromKeysym(sym) == virtualKey) return kDown;
    }
    return 0;
}

}  // namespace platform
