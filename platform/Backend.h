// The display backend: what the portable layer asks of the window system it runs on.
// Private to platform/: the code above it calls the portable interfaces (Wnd.h,
// Screen.h ...), which hand the work to the backend chosen when the program started
// (BackendList.cpp). Before that, and after ShutdownPlatform, this base class answers as
// a process without a display does; a backend overrides what its system can do.
#pragma once

#include <string>

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    // Connects to the server of the session. openInputMethod false leaves the input
    // method to OpenInputMethod. False when the backend cannot serve this session, with
    // one line for the user in whyNot.
    virtual bool Connect(bool /*openInputMethod*/, std::string& whyNot) {
        whyNot = "no display";
        return false;
    }
    virtual void OpenInputMethod() {}
    virtual void Disconnect() {}
    // The connection's file descriptor, to wait on with poll(); -1 without one.
    virtual int ConnectionFd() { return -1; }
    // Reads and dispatches every event that has arrived.
    virtual void DispatchEvents() {}
    // True when events are already read and waiting; the loop must not block then.
    virtual bool HasQueuedEvents() { return false; }
    virtual void Flush() {}
};

// The backend serving the process: the base class until InitPlatform has connected one.
Backend& CurrentBackend();

// Chooses and connects the backend (BackendChoice.h); true at once when one is connected.
bool ConnectBackend(bool openInputMethod, std::string& whyNot);
void DisconnectBackend();

}  // namespace platform
