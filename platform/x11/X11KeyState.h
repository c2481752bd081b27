// Private to platform/x11.
#pragma once

namespace platform::x11 {
// The modifier mask (ShiftMask, ControlMask, Mod1Mask ...) of the input event being
// dispatched; platform::IsKeyDown answers from it.
void RecordInputState(unsigned state);
}  // namespace platform::x11
