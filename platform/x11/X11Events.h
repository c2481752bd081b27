// Private to platform/x11.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace platform::x11 {
// Events for windows that are not CWnds (the instance lock's owner, say) go to filters
// first; a filter returns true when it took the event.
void AddEventFilter(std::function<bool(XEvent&)> filter);
// The modifier mask (ShiftMask, ControlMask, Mod1Mask ...) of the key press whose
// handlers are running, or -1 outside them.
int KeyEventModifiers();
}
