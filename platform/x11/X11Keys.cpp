// X keysyms to the virtual-key codes the program's key handlers are written with.
#include <X11/keysym.h>

#include "platform/Messages.h"
#include "platform/x11/X11Keys.h"

namespace platform::x11 {

UINT VirtualKeyFromKeysym(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return UINT('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return UINT(sym);
    if (sym >= XK_0 && sym <= XK_9) return UINT(sym);
    if (sym >= XK_F1 && sym <= XK_F24) return VK_F1 + UINT(sym - XK_F1);
    switch (sym) {
        case XK_BackSpace: return VK_BACK;
        case XK_Tab:
        case XK_ISO_Left_Tab: return VK_TAB;
        case XK_Return:
        case XK_KP_Enter: return VK_RETURN;
        case XK_Escape: return VK_ESCAPE;
        case XK_space: return VK_SPACE;
        case XK_Prior: return VK_PRIOR;
        case XK_Next: return VK_NEXT;
        case XK_End: return VK_END;
        case XK_Home: return VK_HOME;
        case XK_Left: return VK_LEFT;
        case XK_Up: return VK_UP;
        case XK_Right: return VK_RIGHT;
        case XK_Down: return VK_DOWN;
        case XK_Insert: return VK_INSERT;
        case XK_Delete: return VK_DELETE;
        case XK_Shift_L:
        case XK_Shift_R: return VK_SHIFT;
        case XK_Control_L:
        case XK_Control_R: return VK_CONTROL;
        case XK_Alt_L:
        case XK_Alt_R: return VK_MENU;
        default: return 0;
    }
}

}  // namespace platform::x11
