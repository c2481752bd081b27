// Private to platform/x11.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/WinTypes.h"

namespace platform::x11 {
// 0 for keys the program has no code for.
UINT VirtualKeyFromKeysym(KeySym sym);

// Reads the keyboard's mapping (before any key arrives) so that every later change is seen.
void ReadKeyboardMapping(Display* dpy);
// A change of the keyboard's mapping, handled at its place in the event queue.
void OnKeyboardMappingNotify(XMappingEvent& e);
// When a later change of this key's mapping is already queued behind the key event, the
// keysym and text the key had when it was typed; false otherwise (Xlib's lookups are right).
bool LookupKeyTypedBeforeMappingChange(const XKeyEvent& e, KeySym& sym, std::string& text);
}  // namespace platform::x11
