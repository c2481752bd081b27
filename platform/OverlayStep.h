// Letting another program's window in front of the overlay for a while (the save dialog):
// the overlay gives up its keyboard and pointer grabs and goes below the other windows,
// staying mapped with its picture; afterwards it comes back on top and grabs again.
#pragma once

#include "platform/Wnd.h"

namespace platform {

// For an Overlay window; nothing for other kinds or a hidden overlay.
void StepBackOverlay(CWnd& overlay);
// The overlay comes back and stays: the focus the window manager may still move elsewhere
// on its own as it sees the dialog go is not a loss of activation.
void BringBackOverlay(CWnd& overlay);

}  // namespace platform
