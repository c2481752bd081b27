// xkb keysyms (the X11 keysym values) to the virtual-key codes of the program's handlers.
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/Messages.h"
#include "platform/wayland/WaylandBackend.h"

namespace platform::wayland {

// The tests run in order: letters, digits and function keys by arithmetic on their ranges, then
// the named keys one by one. Left and right modifiers give one code, so a handler cannot tell them
// apart.
UINT VirtualKeyFromKeysym(std::uint32_t sym) {
    // Both cases of a letter give the capital's code: XKB_KEY_c is two past XKB_KEY_a, so it
    // returns 'A' + 2, which is 'C'.
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return UINT('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return UINT(sym);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return UINT(sym);
    // Both ranges are contiguous, so the offset carries over: F5 gives VK_F1 + 4.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24) return VK_F1 + UINT(sym - XKB_KEY_F1);
    switch (sym) {
        case XKB_KEY_BackSpace: return VK_BACK;
        case XKB_KEY_Tab:
        // With Shift held, xkb layouts commonly report Tab as this keysym.
        case XKB_KEY_ISO_Left_Tab: return VK_TAB;
        case XKB_KEY_Return:
        case XKB_KEY_KP_Enter: return VK_RETURN;
        case XKB_KEY_Escape: return VK_ESCAPE;
        case XKB_KEY_space: return VK_SPACE;
        case XKB_KEY_Prior: return VK_PRIOR;
        case XKB_KEY_Next: return VK_NEXT;
        case XKB_KEY_End: return VK_END;
        case XKB_KEY_Home: return VK_HOME;
        case XKB_KEY_Left: return VK_LEFT;
        case XKB_KEY_Up: return VK_UP;
        case XKB_KEY_Right: return VK_RIGHT;
        case XKB_KEY_Down: return VK_DOWN;
        case XKB_KEY_Insert: return VK_INSERT;
        case XKB_KEY_Delete: return VK_DELETE;
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R: return VK_SHIFT;
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R: return VK_CONTROL;
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R: return VK_MENU;
        // Zero stands for a key without a code here.
        default: return 0;
    }
}

}  // namespace platform::wayland
