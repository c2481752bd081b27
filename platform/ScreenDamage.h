// Telling when the screen's pixels change: after the overlay has gone, the windows it
// covered repaint themselves when their programs get to it, and only then may the screen
// be grabbed again.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

namespace platform {

// From now until StopWatchingScreenDamage, onDamage gets every area of the virtual screen
// (virtual-screen coordinates) whose pixels changed, as the event loop reads the events:
// what windows draw and the server fills in for them where no compositor runs, the
// compositor's frames where one does. False where the display cannot tell; the caller
// must then wait as long as a repaint may take.
bool WatchScreenDamage(std::function<void(const RECT&)> onDamage);
void StopWatchingScreenDamage();

}  // namespace platform
