// Implements platform/Instance.h. The lock is the ownership of an X selection named after
// it: the server gives a selection to one client at a time and frees it when that client
// disconnects, as the system frees a named mutex with its last handle.
#include <X11/Xatom.h>
#include <unistd.h>

#include <thread>

#include "platform/EventLoop.h"
#include "platform/Instance.h"
#include "platform/WideUtf8.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Events.h"

namespace platform {

using namespace x11;

namespace {

constexpr int kLockPollMs = 20;

// Owns the selection; never mapped. Requests for the selection's contents are refused.
Window LockOwnerWindow() {
    static Window s_window = 0;
    if (!s_window) {
        XSetWindowAttributes attrs{};
        s_window = XCreateWindow(Dpy(), Root(), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                                 &attrs);
        AddEventFilter([](XEvent& ev) {
            if (ev.type != SelectionRequest || ev.xselectionrequest.owner != s_window) return false;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = ev.xselectionrequest.requestor;
            reply.selection = ev.xselectionrequest.selection;
            reply.target = ev.xselectionrequest.target;
            reply.property = None;
            reply.time = ev.xselectionrequest.time;
            XSendEvent(Dpy(), reply.requestor, False, NoEventMask,
                       reinterpret_cast<XEvent*>(&reply));
            return true;
        });
    }
    return s_window;
}

enum class LockState { Taken, HeldByRunning, HeldByEnding };

// The lock owner's mark (AtomsOf().instanceEnding) that its instance has begun to end:
// set just before it lets the lock go, so a start that sees the lock held with the mark
// knows it is about to be free.
bool HasEndingMark(Window owner) {
    Atom type = None;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    ErrorTrap trap;  // the owner may be gone already
    XGetWindowProperty(Dpy(), owner, AtomsOf().instanceEnding, 0, 1, False, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    if (data) XFree(data);
    return !trap.Failed() && type != None;
}

// Takes the selection only when nobody holds it. The server grab makes the test and the
// take one step, so two starts at the same moment cannot both succeed.
LockState TryTakeSelection(Atom selection, Window owner) {
    Display* dpy = Dpy();
    XGrabServer(dpy);
    LockState state = LockState::HeldByRunning;
    Window holder = XGetSelectionOwner(dpy, selection);
    if (holder == None) {
        XSetSelectionOwner(dpy, selection, owner, CurrentTime);
        if (XGetSelectionOwner(dpy, selection) == owner) state = LockState::Taken;
    } else if (HasEndingMark(holder)) {
        state = LockState::HeldByEnding;
    }
    XUngrabServer(dpy);
    XFlush(dpy);
    return state;
}

Atom g_lockSelection = None;

std::string WindowTitle(Window window) {
    return ReadTextProperty(window, AtomsOf().netWmName, AtomsOf().utf8String);
}

Window FindTitled(const std::string& title) {
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(Dpy(), Root(), &rootReturn, &parent, &children, &count)) return None;
    // Top to bottom, as the topmost match is the one a user would mean.
    for (unsigned i = count; i-- > 0 && found == None;)
        if (WindowTitle(children[i]) == title) found = children[i];
    if (children) XFree(children);
    return found;
}

}  // namespace

bool X11Backend::AcquireInstanceLock(const std::string& name, int timeoutMs) {
    if (!Dpy()) return false;
    Atom selection = XInternAtom(Dpy(), name.c_str(), False);
    Window owner = LockOwnerWindow();
    std::int64_t deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        LockState state = TryTakeSelection(selection, owner);
        if (state == LockState::Taken) {
            g_lockSelection = selection;
            return true;
        }
        if (state == LockState::HeldByRunning || GetTickCount64() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    }
}

void X11Backend::ReleaseInstanceLock() {
    if (!Dpy() || g_lockSelection == None) return;
    Window owner = LockOwnerWindow();
    unsigned char yes = 1;
    XChangeProperty(Dpy(), owner, AtomsOf().instanceEnding, XA_CARDINAL, 8, PropModeReplace, &yes,
                    1);
    if (XGetSelectionOwner(Dpy(), g_lockSelection) == owner)
        XSetSelectionOwner(Dpy(), g_lockSelection, None, CurrentTime);
    g_lockSelection = None;
    XFlush(Dpy());
}

bool X11Backend::PostToRunningInstance(const std::wstring& hostTitle, UINT message,
                                       WPARAM wParam, LPARAM lParam) {
    if (!Dpy()) return false;
    Window target = FindTitled(WideToUtf8(hostTitle));
    if (target == None) return false;
    XClientMessageEvent ev{};
    ev.type = ClientMessage;
    ev.window = target;
    ev.message_type = AtomsOf().programMessage;
    ev.format = 32;
    ev.data.l[0] = long(message);
    ev.data.l[1] = long(wParam);
    ev.data.l[2] = long(lParam);
    ErrorTrap trap;  // the window may vanish between the search and the send
    XSendEvent(Dpy(), target, False, NoEventMask, reinterpret_cast<XEvent*>(&ev));
    return !trap.Failed();
}

}  // namespace platform
