// A private D-Bus session bus for one test, through which the desktop portal's save dialog
// (xdg-desktop-portal with its GTK back end) appears on the test's display, an X server or
// a Wayland compositor. The bus starts the two portal services when they are first asked
// for; they end with it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace tests {

class PortalSessionBus {
public:
    // The bus keeps its files in folder/bus. display names the test's display for the
    // services (DISPLAY or WAYLAND_DISPLAY and its value); they see no other one.
    // Throws when the bus does not start.
    PortalSessionBus(const std::string& folder, const std::map<std::string, std::string>& display);
    ~PortalSessionBus();
    PortalSessionBus(const PortalSessionBus&) = delete;
    PortalSessionBus& operator=(const PortalSessionBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

}  // namespace tests
