// A private D-Bus session bus for one test, through which the desktop portal's save dialog
// (xdg-desktop-portal with its GTK back end) appears on the test's display. The bus starts
// the two portal services when they are first asked for; they end with it.
#pragma once

#include <sys/types.h>

#include <string>

#include "TestDesktop.h"

namespace e2e {

class SessionBus {
public:
    explicit SessionBus(const TestDesktop& desktop);  // throws when the bus does not start
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

}  // namespace e2e
