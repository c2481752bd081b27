// The picture a window's taskbar entry and the window switcher show for it (the window's
// big and small icons).
#pragma once

#include <span>

#include "platform/Dib.h"
#include "platform/Wnd.h"

namespace platform {

// Gives window these pictures as its icon, one per size (straight, not premultiplied,
// colour). The desktop picks the size it needs. Nothing for a window not yet made.
void SetWindowIcon(CWnd& window, std::span<const CDib* const> pictures);

}  // namespace platform
