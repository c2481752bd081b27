// Waiting for D-Bus answers without blocking on them: a private GLib main context, the
// thread's default while it exists, so that the replies and signals asked for meanwhile
// are handled here (and only here) when Wait runs it. Every wait has a time limit: a
// desktop service that never answers must not hang the program.
#pragma once

#include <functional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;

namespace platform::wayland {

class CBusWait {
public:
    CBusWait();
    ~CBusWait();
    CBusWait(const CBusWait&) = delete;
    CBusWait& operator=(const CBusWait&) = delete;

    GMainContext* Context() const { return m_pContext; }
    // Runs the context until done() holds (true) or timeoutMs has passed (false).
    bool Wait(const std::function<bool()>& done, int timeoutMs);

private:
    GMainContext* m_pContext;
};

// Runs context (owned by this thread) until done() holds (true) or timeoutMs has passed
// (false).
bool RunContextUntil(GMainContext* context, const std::function<bool()>& done, int timeoutMs);

// The unique name of the owner of name on bus; empty when it has none (or no answer came).
std::string BusNameOwner(GDBusConnection* bus, const char* name);

}  // namespace platform::wayland
