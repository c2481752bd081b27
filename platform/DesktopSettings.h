// Settings of the user's desktop that the program's controls follow.
#pragma once

namespace platform {

// How long the caret of an edit control shows, and then hides, in milliseconds (half
// the desktop's blink cycle); 0 when the desktop has blinking turned off. The desktop's
// settings decide (on X11 the settings manager's XSETTINGS Net/CursorBlink and
// Net/CursorBlinkTime); without them, the cycle is 1200 ms, the desktop toolkits' default.
unsigned GetCaretBlinkTime();

}  // namespace platform
