// What the display backend serving the process can do, for the code above the platform
// to ask instead of assuming: not every window system offers everything X11 does.
#pragma once

namespace platform {

struct BackendCapabilities {
    // ListDesktopWindows reports the desktop's windows. Without, it is always empty: the
    // overlay offers the whole screen and free selection only.
    bool windowList = false;
    // An overlay shown before it has a picture of its own lets the screen beneath show
    // through, and DimShownOverlay darkens it there, so the overlay may be shown before
    // the screen is grabbed. False where a compositor draws the screen: it would show
    // the window's empty contents.
    bool serverSideDimming = false;
    // MoveWindow and CreateWnd put a window at the given point of the virtual screen.
    // Without, the window system places windows itself and only their size is followed.
    bool placeWindowAtPoint = false;
    // HandOverClipboard keeps the copied data pasteable after the program has ended.
    // Without, the data goes with the program.
    bool clipboardOutlivesProgram = false;
};

// Every capability false until InitPlatform has connected a backend.
BackendCapabilities GetBackendCapabilities();
// "x11", "wayland" as TESSEL_BACKEND names them; "none" before InitPlatform.
const char* GetBackendName();

}  // namespace platform
