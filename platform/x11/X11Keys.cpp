// X keysyms to the virtual-key codes the program's key handlers are written with, and the
// keysyms of key events read in the order the events came.
//
// Xlib applies a change of the keyboard's mapping when it reads the notice from the
// connection, not when the program reaches the notice in its queue: a key typed before
// the change but still queued behind the notice is looked up with the newer mapping.
// Tools that type text through a spare key code remapped for each character (XTest
// typing, auto-typers, on-screen keyboards) then put the next character in its place
// whenever the program reads more slowly than they type. So the program notes each key's
// keysyms when it handles a change, and a key event with a later change of its key still
// queued behind it is read with those.
#include "platform/x11/X11Keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

#include "platform/Messages.h"

namespace platform::x11 {
namespace {

struct KeysymsAtChange {
    bool noted = false;
    KeySym plain = NoSymbol, shifted = NoSymbol;  // the first group's two levels
};
std::array<KeysymsAtChange, 256> g_keysymsAtChange;
XMappingEvent g_lastChange{};

struct QueuedChange {
    unsigned keycode;
    bool found;
};

Bool NoteQueuedChange(Display*, XEvent* ev, XPointer arg) {
    auto* probe = reinterpret_cast<QueuedChange*>(arg);
    const XMappingEvent& m = ev->xmapping;
    if (ev->type == MappingNotify && m.request == MappingKeyboard &&
        probe->keycode >= unsigned(m.first_keycode) &&
        probe->keycode < unsigned(m.first_keycode + m.count))
        probe->found = true;
    return False;  // leaves every event in the queue
}

void NoteKeysyms(Display* dpy, int first, int count) {
    if (!XkbUseExtension(dpy, nullptr, nullptr)) return;  // no keysyms to note without it
    for (int code = std::max(first, 0); code < first + count && code < 256; ++code)
        g_keysymsAtChange[std::size_t(code)] = {true, XkbKeycodeToKeysym(dpy, KeyCode(code), 0, 0),
                                                XkbKeycodeToKeysym(dpy, KeyCode(code), 0, 1)};
}

}  // namespace

void ReadKeyboardMapping(Display* dpy) {
    // Xlib reads the mapping on the first key lookup, and only then asks to be told of
    // changes: a key remapped before that lookup would have no symbol in the program.
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(dpy, &minCode, &maxCode);
    NoteKeysyms(dpy, minCode, maxCode - minCode + 1);
}

void OnKeyboardMappingNotify(XMappingEvent& e) {
    // The server sends the same change once for each keyboard device: the first notice
    // has fetched it, and a second fetch could already bring a change queued behind it.
    if (e.serial == g_lastChange.serial && e.request == g_lastChange.request &&
        e.first_keycode == g_lastChange.first_keycode && e.count == g_lastChange.count)
        return;
    g_lastChange = e;
    XRefreshKeyboardMapping(&e);
    if (e.request == MappingKeyboard) NoteKeysyms(e.display, e.first_keycode, e.count);
}

bool LookupKeyTypedBeforeMappingChange(const XKeyEvent& e, KeySym& sym, std::string& text) {
    const KeysymsAtChange& noted = g_keysymsAtChange[e.keycode & 0xFF];
    if (!noted.noted) return false;
    QueuedChange probe{e.keycode, false};
    XEvent unused;
    XCheckIfEvent(e.display, &unused, &NoteQueuedChange, reinterpret_cast<XPointer>(&probe));
    if (!probe.found) return false;
    sym = (e.state & ShiftMask) && noted.shifted != NoSymbol ? noted.shifted : noted.plain;
    char buffer[64];
    const int length = sym == NoSymbol ? 0
                                       : XkbTranslateKeySym(e.display, &sym, e.state, buffer,
                                                            int(sizeof buffer), nullptr);
    text.assign(buffer, std::size_t(std::max(length, 0)));
    return true;
}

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
