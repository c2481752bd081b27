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

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, utf8String;
    Atom netWmName, netWorkarea, netCurrentDesktop, netWmPid;
    Atom programMessage;  // ClientMessage type of messages between our processes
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
