// How a window stands among the others: what the window manager is told about its role,
// whether it ever takes the input focus, whether the pointer passes through it, and which
// window it stays just above. Stands in for the extended window styles (WS_EX_TOOLWINDOW,
// WS_EX_TOPMOST, WS_EX_TRANSPARENT, WS_EX_NOACTIVATE) and for owned windows.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

class CWnd;

enum class WindowRole {
    Default,       // what the window's kind implies
    Dialog,        // a question box with a taskbar entry
    Notification,  // a toast
    PopupMenu,     // a context menu
};

struct WindowStyle {
    WindowRole role = WindowRole::Default;
    // False: the window manager never gives the window the focus, and showing it without
    // activating leaves the focus where it is.
    bool takesFocus = true;
    // Pointer input passes through to whatever lies below. Such a window stays outside the
    // window manager (whose frame would catch the clicks): the program places it, and its
    // owner's stacking and minimising are followed through StackAboveOwner and
    // MinimizeWindow.
    bool clickThrough = false;
    // No taskbar entry and no place in the pager or window switcher.
    bool skipTaskbar = false;
    // Stays above ordinary windows (topmost).
    bool above = false;
    // While shown, every pointer event goes to this window, as for a menu: a button press
    // outside it counts as losing activation (OnActivate(false)).
    bool holdsPointer = false;
    // A notice for the user that must not take the keyboard from the window that has it (the
    // overlay): shown without the focus, outside the window manager (the program places
    // it) and above an overlay, it stays until the program's next key or button press,
    // which counts as its losing activation (OnActivate(false)). A press on the notice
    // itself goes no further.
    bool hidesOnInput = false;
};

// Kept with the window and applied again whenever its native window is made anew.
// May be changed while the window is shown.
void SetWindowStyle(CWnd& window, const WindowStyle& style);
WindowStyle GetWindowStyle(const CWnd& window);

// window stays just above owner: the window manager raises, minimises and restores the two
// together. A null owner ends this.
void SetOwnerWindow(CWnd& window, const CWnd* owner);

// Puts window just above its owner in the stacking order again, for a window the window
// manager does not keep there (a click-through one); cheap when it is there already.
void StackAboveOwner(CWnd& window);

// Asks the window manager to minimise the window (SW_MINIMIZE). IsIconic turns true once
// it has done so. A click-through window is taken off the screen at once instead.
void MinimizeWindow(CWnd& window);

// Lets go of the pointer a holdsPointer window holds, until it is shown again: for a menu
// whose command opens a dialog while the menu stays open.
void ReleasePointer(CWnd& window);

}  // namespace platform
