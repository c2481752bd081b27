#include "tests/PortalSessionBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/WaitInFolder.h"

extern char** environ;

namespace tests {
namespace {

namespace fs = std::filesystem;

// Only the portal and its GTK back end can be started on this bus: no document portal
// (it would mount a file system), no accessibility bus.
constexpr const char* kServices[] = {"org.freedesktop.portal.Desktop.service",
                                     "org.freedesktop.impl.portal.desktop.gtk.service"};
// And the portal knows of that back end alone: with no desktop named, it takes the first
// back end installed that offers a file chooser, and GNOME's comes before GTK's but
// cannot start here.
constexpr char kBackEnd[] = "gtk.portal";

std::string BusConfig(const std::string& dir) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type>\n"
           "<listen>unix:dir=" +
           dir +
           "</listen>\n"
           "<servicedir>" +
           dir +
           "/services</servicedir>\n"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
           "</busconfig>\n";
}

}  // namespace

PortalSessionBus::PortalSessionBus(const std::string& folder,
                                   const std::map<std::string, std::string>& display) {
    const std::string dir = folder + "/bus";
    fs::create_directories(dir + "/services");
    fs::create_directories(dir + "/runtime");
    chmod((dir + "/runtime").c_str(), 0700);
    for (const char* service : kServices)
        fs::copy_file(std::string("/usr/share/dbus-1/services/") + service,
                      dir + "/services/" + service);
    fs::create_directories(dir + "/portals");
    fs::copy_file(std::string("/usr/share/xdg-desktop-portal/portals/") + kBackEnd,
                  dir + "/portals/" + kBackEnd);
    std::ofstream(dir + "/bus.conf") << BusConfig(dir);

    // The services inherit the bus's environment: the test's display, a runtime folder and
    // a list of portal back ends of their own.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
            entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 &&
            entry.rfind("XDG_DESKTOP_PORTAL_DIR=", 0) != 0)
            env.push_back(entry);
    }
    for (const auto& [name, value] : display) env.push_back(name + "=" + value);
    env.push_back("XDG_RUNTIME_DIR=" + dir + "/runtime");
    env.push_back("NO_AT_BRIDGE=1");
    env.push_back("XDG_DESKTOP_PORTAL_DIR=" + dir + "/portals");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string addressFile = dir + "/address";
    std::vector<std::string> argv = {"dbus-daemon", "--nofork",
                                     "--config-file=" + dir + "/bus.conf", "--print-address"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, addressFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir + "/bus.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int rc = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start dbus-daemon");
    // The bus prints its address, a whole line, once it listens.
    tests::WaitInFolder(
        dir,
        [&] {
            std::ifstream in(addressFile);
            std::string line;
            if (std::getline(in, line) && in.good()) m_address = line;
            return !m_address.empty();
        },
        10000);
    if (m_address.empty()) throw std::runtime_error("dbus-daemon did not start");
}

PortalSessionBus::~PortalSessionBus() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

}  // namespace tests
