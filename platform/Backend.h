// What the portable event loop needs from the display backend. Private to platform/.
#pragma once

namespace platform::backend {

// openInputMethod false leaves the input method to OpenInputMethod.
bool Connect(bool openInputMethod);
void OpenInputMethod();
void Disconnect();
// The connection's file descriptor, to wait on with poll().
int ConnectionFd();
// Reads and dispatches every event that has arrived.
void DispatchEvents();
// True when events are already read and waiting; the loop must not block then.
bool HasQueuedEvents();
void Flush();

}  // namespace platform::backend
