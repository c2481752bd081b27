// The backend's connection to the X server, shared by the files of this folder: the
// Display, the atoms the program uses, the windows by X id, and trapping of X errors.
// Private to platform/x11.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace platform {
class CWnd;
}

namespace platform::x11 {

// Every atom the backend uses, interned together in one round trip when it connects.
// A new atom is one member here and one line in the table of X11Connection.cpp.
struct Atoms {
    Atom wmProtocols = 0, wmDeleteWindow = 0, wmState = 0, utf8String = 0;
    Atom netWmName = 0, netWorkarea = 0, netCurrentDesktop = 0, netWmPid = 0;
    Atom programMessage = 0;  // ClientMessage type of messages between our processes
    Atom instanceEnding = 0;  // set on the instance lock's owner as its instance ends
    Atom motifWmHints = 0, netWmWindowType = 0, netWmWindowTypeUtility = 0;
    Atom comptonShadow = 0, netWmMoveresize = 0;
    Atom netWmCmScreen = 0;  // _NET_WM_CM_S<screen>: owned by the compositor
    // Window lists.
    Atom netClientListStacking = 0, netFrameExtents = 0, gtkFrameExtents = 0;
    Atom netWmState = 0, netWmStateHidden = 0, netWmDesktop = 0, netSupportingWmCheck = 0;
    // The desktop's settings (double-click time and distance).
    Atom xsettingsScreen = 0, xsettingsSettings = 0;  // _XSETTINGS_S<screen>
};

Display* Dpy();
int ScreenNumber();
Window Root();
const Atoms& AtomsOf();
XIM InputMethod();  // may be null: key text then comes from XLookupString

bool ShmAvailable();

// The window this X window belongs to, or null.
CWnd* WindowFromXid(Window xid);
void MapXid(Window xid, CWnd* window);
void UnmapXid(Window xid);
std::vector<CWnd*> AllWindows();

// A whole 8-bit property of window of the given type; empty when absent.
std::string ReadTextProperty(Window window, Atom property, Atom type);

// The first event number of the XFixes extension; -1 without it.
int FixesEventBase();

// While alive, X errors are recorded instead of printed; Failed() syncs and reports
// whether any occurred.
class ErrorTrap {
public:
    ErrorTrap();
    ~ErrorTrap();
    bool Failed();

private:
    int (*m_previous)(Display*, XErrorEvent*);
};

}  // namespace platform::x11
