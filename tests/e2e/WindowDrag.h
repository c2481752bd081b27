// A window dragged by its body through the window manager's move, as a hand drags it.
// The program asks the window manager to move the window once it has read the press (or
// the first motion after it); motions that arrive before the window manager has taken
// the pointer reach the program instead. So the pointer goes to its end point and is
// nudged there until the window has arrived, and only then released: the window manager
// places the window by where the pointer is, not by how it got there.
// The drag ends once the window manager has read the release. Behind on its events,
// openbox merges every motion it has read into the first one still to handle, motions
// after the release too: a pointer moved on before it has handled the release would
// take the window with it.
#pragma once

#include "TestDesktop.h"

namespace e2e {

// Presses at from, moves in steps to to and releases once window's root position is
// expected; false when it did not get there (the button is released all the same) or did
// not stay there once the window manager had ended the move.
inline bool DragWindow(TestDesktop& desktop, Window window, POINT from, POINT to, POINT expected) {
    desktop.Press(from.x, from.y, 1);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step)
        desktop.MovePointer(from.x + (to.x - from.x) * step / kSteps,
                            from.y + (to.y - from.y) * step / kSteps);
    const bool arrived = desktop.WaitFor([&] {
        desktop.MovePointer(to.x + 1, to.y);
        desktop.MovePointer(to.x, to.y);
        const POINT at = desktop.RootPosition(window);
        return at.x == expected.x && at.y == expected.y;
    });
    desktop.Release(1);
    if (!desktop.SyncWithWindowManager()) return false;
    const POINT at = desktop.RootPosition(window);
    return arrived && at.x == expected.x && at.y == expected.y;
}

}  // namespace e2e
