// Implements GetKeyState (platform/Keyboard.h) from the server's keymap: the keys held
// down now, whichever window has the focus.
#include <X11/keysym.h>

#include <initializer_list>

#include "platform/Keyboard.h"
#include "platform/Messages.h"
#include "platform/x11/X11Connection.h"

namespace platform {

namespace {

// Answers whether a key is held by turning its virtual-key code into one or more keysyms, those
// into key codes, and testing their bits in one snapshot of the keymap. Left and right modifiers
// count as one key.
bool AnyDown(Display* dpy, const char (&keys)[32], std::initializer_list<KeySym> syms) {
    for (KeySym sym : syms) {
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        // Key code 38 is bit 6 of byte 4. Code 0 means that no key carries the keysym.
        if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) return true;
    }
    return false;
}

}  // namespace

std::int16_t GetKeyState(int virtualKey) {
    Display* dpy = x11::Dpy();
    if (!dpy) return 0;
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    bool bDown = false;
    if (virtualKey == int(VK_CONTROL))
        bDown = AnyDown(dpy, keys, {XK_Control_L, XK_Control_R});
    else if (virtualKey == int(VK_SHIFT))
        bDown = AnyDown(dpy, keys, {XK_Shift_L, XK_Shift_R});
    else if (virtualKey == int(VK_MENU))
        bDown = AnyDown(dpy, keys, {XK_Alt_L, XK_Alt_R});
    else if (virtualKey >= 'A' && virtualKey <= 'Z')
        bDown = AnyDown(dpy, keys, {KeySym(XK_a + (virtualKey - 'A'))});
    else if (virtualKey >= '0' && virtualKey <= '9')
        bDown = AnyDown(dpy, keys, {KeySym(XK_0 + (virtualKey - '0'))});
    // As 16 bits, -128 is 0xFF80: the high bit that marks a held key is set, and the low bit stays
    // clear.
    return bDown ? std::int16_t(-128) : std::int16_t(0);
}

}  // namespace platform
