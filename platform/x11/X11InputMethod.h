// Input contexts of the X input method (XIM). Private to platform/x11.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {
// The context for typing into xid: on-the-spot (the text being composed goes to the
// window's composition handler) when the input method offers it, else the input method
// shows it itself. Null without an input method.
XIC CreateInputContext(Window xid);
void DestroyInputContext(XIC ic);
}  // namespace platform::x11
