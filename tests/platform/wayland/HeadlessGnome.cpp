// Implements HeadlessGnome.h.
#include "tests/platform/wayland/HeadlessGnome.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gio/gio.h>
#include <wayland-client.h>

#include "annotation/CImage.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/WlConnection.h"
#include "tests/platform/wayland/PatternPixel.h"
#include "ui/PngEncode.h"

extern char** environ;

namespace tests::wayland {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kScreenCast = "org.gnome.Mutter.ScreenCast";
constexpr int kStartMs = 30000;  // the shell starts in seconds on a loaded machine

// The shell's system bus: anyone may own and call anything.
constexpr const char* kSystemBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=@PATH@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
)";

// Polls for what another process makes true (a socket, a bus name, a frame).
bool Until(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The test's environment with the session's on top; DISPLAY taken out.
std::vector<std::string> SessionEnvironment(const std::map<std::string, std::string>& session) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e)
        if (const char* eq = std::strchr(*e, '=')) all[std::string(*e, std::size_t(eq - *e))] = eq + 1;
    all.erase("DISPLAY");
    for (const auto& [key, value] : session) {
        if (value.empty()) all.erase(key);
        else all[key] = value;
    }
    std::vector<std::string> lines;
    for (const auto& [key, value] : all) lines.push_back(key + "=" + value);
    return lines;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The desktop's background: a picture whose pixels differ from their neighbours.
bool WritePattern(const std::string& path, int width, int height) {
    CImage image;
    if (!image.Create(width, -height, 32)) return false;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.GetBits() + std::ptrdiff_t(y) * image.GetPitch());
        for (int x = 0; x < width; ++x) row[x] = PatternPixel(0, x, y);
    }
    std::vector<std::uint8_t> png;
    if (!EncodePng(image, png)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

}  // namespace

CHeadlessGnome::CHeadlessGnome(std::vector<GnomeMonitor> monitors) { m_bStarted = Launch(monitors); }

std::map<std::string, std::string> CHeadlessGnome::Environment() const {
    return {{"WAYLAND_DISPLAY", m_display},
            {"XDG_RUNTIME_DIR", m_runtimeDir},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir + "/session_bus"},
            {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + m_dir + "/system_bus"},
            {"XDG_CURRENT_DESKTOP", "GNOME"},
            {"XDG_SESSION_TYPE", "wayland"},
            {"HOME", m_home},
            {"XDG_CONFIG_HOME", m_home + "/.config"},
            {"XDG_DATA_HOME", m_home + "/.local/share"},
            {"DISPLAY", ""}};
}

pid_t CHeadlessGnome::Spawn(const std::vector<std::string>& argv, const std::string& logName) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = SessionEnvironment(Environment());
    auto argp = Pointers(args);
    auto envp = Pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string log = m_dir + "/" + logName;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0) m_pids.push_back(pid);
    return pid;
}

bool CHeadlessGnome::WaitForSocket(const std::string& path) {
    return Until([&] { return fs::exists(path); }, kStartMs);
}

bool CHeadlessGnome::Launch(const std::vector<GnomeMonitor>& monitors) {
    gchar* shell = g_find_program_in_path("gnome-shell");
    if (!shell) {
        m_bUnavailable = true;
        return (m_error = "gnome-shell is not installed (scripts/deps)", false);
    }
    g_free(shell);
    char folder[] = "/tmp/tessel-gnome-XXXXXX";
    if (!mkdtemp(folder)) return (m_error = "no temporary folder", false);
    m_dir = folder;
    m_runtimeDir = m_dir + "/run";
    m_home = m_dir + "/home";
    m_display = "tessel-gnome";
    mkdir(m_runtimeDir.c_str(), 0700);
    fs::create_directories(m_home + "/.config");

    std::string config = kSystemBusConfig;
    config.replace(config.find("@PATH@"), 6, m_dir + "/system_bus");
    std::ofstream(m_dir + "/system-bus.conf") << config;
    Spawn({"dbus-daemon", "--nofork", "--config-file=" + m_dir + "/system-bus.conf"}, "system-bus.log");
    Spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + m_dir + "/session_bus"},
          "session-bus.log");
    if (!WaitForSocket(m_dir + "/system_bus") || !WaitForSocket(m_dir + "/session_bus"))
        return (m_error = "the session's buses did not start; logs in " + m_dir, false);
    Spawn({"pipewire"}, "pipewire.log");
    Spawn({"wireplumber"}, "wireplumber.log");

    // The background, set before the shell reads it.
    const std::string pattern = m_dir + "/background.png";
    if (monitors.empty() || !WritePattern(pattern, monitors.front().width, monitors.front().height))
        return (m_error = "cannot write the background", false);
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"picture-uri", "file://" + pattern},
             {"picture-uri-dark", "file://" + pattern},
             {"picture-options", "centered"}}) {
        int status = -1;
        Run({"gsettings", "set", "org.gnome.desktop.background", key, value}, &status);
        if (status != 0) return (m_error = "gsettings cannot set the background", false);
    }

    std::vector<std::string> command = {"gnome-shell", "--headless", "--wayland", "--no-x11",
                                        "--wayland-display", m_display};
    for (const GnomeMonitor& monitor : monitors)
        command.insert(command.end(), {"--virtual-monitor", std::to_string(monitor.width) + "x" +
                                                                std::to_string(monitor.height)});
    Spawn(command, "gnome-shell.log");
    if (!WaitForSocket(m_runtimeDir + "/" + m_display)) {
        m_bUnavailable = true;
        return (m_error = "gnome-shell did not start here; its log is " + m_dir + "/gnome-shell.log",
                false);
    }

    GError* error = nullptr;
    m_pBus = g_dbus_connection_new_for_address_sync(
        ("unix:path=" + m_dir + "/session_bus").c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!m_pBus) {
        m_error = std::string("cannot reach the session bus: ") + error->message;
        g_error_free(error);
        return false;
    }
    auto hasOwner = [&](const char* name) {
        GVariant* reply = g_dbus_connection_call_sync(
            m_pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        gboolean owned = false;
        if (reply) g_variant_get(reply, "(b)", &owned), g_variant_unref(reply);
        return bool(owned);
    };
    if (!Until([&] { return hasOwner(kRemoteDesktop) && hasOwner("org.gnome.Shell"); }, kStartMs))
        return (m_error = "the shell did not offer its remote desktop; its log is " + m_dir +
                          "/gnome-shell.log",
                false);

    // The permission GNOME would ask the user for once: given to programs outside a sandbox.
    const char* yes[] = {"yes", nullptr};
    GVariant* granted = g_dbus_connection_call_sync(
        m_pBus, "org.freedesktop.impl.portal.PermissionStore",
        "/org/freedesktop/impl/portal/PermissionStore", "org.freedesktop.impl.portal.PermissionStore",
        "SetPermission", g_variant_new("(sbss^as)", "screenshot", TRUE, "screenshot", "", yes),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (!granted) {
        m_error = std::string("cannot give the screenshot permission: ") + error->message;
        g_error_free(error);
        return false;
    }
    g_variant_unref(granted);

    // The shell opens the Activities overview once it has started; it is closed again, and
    // the desktop shows its coloured background in the bottom-right corner, where the
    // overview has a grey one.
    auto overview = [&](int shown) {  // -1: not known
        GVariant* reply = g_dbus_connection_call_sync(
            m_pBus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
            shown < 0 ? "Get" : "Set",
            shown < 0 ? g_variant_new("(ss)", "org.gnome.Shell", "OverviewActive")
                      : g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive",
                                      g_variant_new_boolean(shown)),
            nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
        if (!reply) return -1;
        int active = -1;
        if (shown < 0) {
            GVariant* value = nullptr;
            g_variant_get(reply, "(v)", &value);
            active = g_variant_get_boolean(value);
            g_variant_unref(value);
        }
        g_variant_unref(reply);
        return active;
    };
    if (!Until([&] { return overview(-1) == 1; }, kStartMs))
        return (m_error = "the shell did not finish starting (no overview)", false);
    overview(0);
    auto desktopShown = [&] {
        const Picture shot = Screenshot();
        if (shot.pixels.empty()) return false;
        const std::uint32_t c = shot.At(shot.width - 3, shot.height - 3);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return std::abs(r - g) > 24 || std::abs(g - b) > 24;
    };
    if (!Until([&] { return overview(-1) == 0 && desktopShown(); }, kStartMs))
        return (m_error = "the overview did not close", false);
    return StartRemoteDesktop();
}

bool CHeadlessGnome::StartRemoteDesktop() {
    GError* error = nullptr;
    auto call = [&](const char* name, const char* path, const char* interface, const char* method,
                    GVariant* parameters, const GVariantType* reply) {
        GVariant* result = g_dbus_connection_call_sync(m_pBus, name, path, interface, method,
                                                       parameters, reply, G_DBUS_CALL_FLAGS_NONE,
                                                       kStartMs, nullptr, error ? nullptr : &error);
        return result;
    };
    auto objectPath = [](GVariant* reply) {
        std::string path;
        if (!reply) return path;
        const gchar* p = nullptr;
        g_variant_get(reply, "(&o)", &p);
        path = p;
        g_variant_unref(reply);
        return path;
    };
    m_session = objectPath(call(kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop,
                                "CreateSession", nullptr, G_VARIANT_TYPE("(o)")));
    std::string sessionId;
    if (GVariant* id = call(kRemoteDesktop, m_session.c_str(), "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", "org.gnome.Mutter.RemoteDesktop.Session", "SessionId"),
                            G_VARIANT_TYPE("(v)"))) {
        GVariant* value = nullptr;
        g_variant_get(id, "(v)", &value);
        sessionId = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        g_variant_unref(id);
    }
    // Absolute pointer motion needs a screen-cast stream of the monitor to be relative to.
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "remote-desktop-session-id",
                          g_variant_new_string(sessionId.c_str()));
    const std::string cast = objectPath(call(kScreenCast, "/org/gnome/Mutter/ScreenCast", kScreenCast,
                                             "CreateSession", g_variant_new("(a{sv})", &options),
                                             G_VARIANT_TYPE("(o)")));
    if (!cast.empty())
        m_stream = objectPath(call(kScreenCast, cast.c_str(), "org.gnome.Mutter.ScreenCast.Session",
                                   "RecordMonitor", g_variant_new("(sa{sv})", "", nullptr),
                                   G_VARIANT_TYPE("(o)")));
    if (!m_stream.empty()) {
        if (GVariant* started = call(kRemoteDesktop, m_session.c_str(),
                                     "org.gnome.Mutter.RemoteDesktop.Session", "Start", nullptr, nullptr))
            g_variant_unref(started);
    }
    if (error) {
        m_error = std::string("the remote desktop did not start: ") + error->message;
        g_error_free(error);
        return false;
    }
    if (m_stream.empty()) return (m_error = "the remote desktop has no stream", false);
    // The seat has a pointer and a keyboard once the session first uses them; until then a
    // program's surface gets no keyboard, and the key that makes it is lost.
    if (!Move(0, 0) || !Key(0xffe1))
        return (m_error = "the remote desktop takes no input", false);
    auto seatComplete = [&] {
        auto connection = platform::wayland::CWlConnection::Connect(
            (m_runtimeDir + "/" + m_display).c_str());
        constexpr std::uint32_t both = WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD;
        return connection && (connection->SeatCapabilities() & both) == both;
    };
    if (!Until(seatComplete, kStartMs)) return (m_error = "the seat has no keyboard", false);
    return true;
}

bool CHeadlessGnome::Notify(const char* method, void* parameters) {
    if (!m_pBus || m_session.empty()) {
        g_variant_unref(g_variant_ref_sink(static_cast<GVariant*>(parameters)));
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        m_pBus, kRemoteDesktop, m_session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", method,
        static_cast<GVariant*>(parameters), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    return reply != nullptr;
}

bool CHeadlessGnome::Move(int x, int y) {
    return Notify("NotifyPointerMotionAbsolute",
                  g_variant_new("(sdd)", m_stream.c_str(), double(x), double(y)));
}
bool CHeadlessGnome::Press() { return Notify("NotifyPointerButton", g_variant_new("(ib)", 272, TRUE)); }
bool CHeadlessGnome::Release() { return Notify("NotifyPointerButton", g_variant_new("(ib)", 272, FALSE)); }
bool CHeadlessGnome::KeyDown(std::uint32_t keysym) {
    return Notify("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, TRUE));
}
bool CHeadlessGnome::KeyUp(std::uint32_t keysym) {
    return Notify("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, FALSE));
}

Picture CHeadlessGnome::Screenshot() const {
    Picture picture;
    if (!m_pBus) return picture;
    auto shot = platform::wayland::TakePortalScreenshot(m_pBus, {}, 10000);
    if (!shot.pixels) return picture;
    picture.width = shot.pixels->Width();
    picture.height = shot.pixels->Height();
    picture.pixels.resize(std::size_t(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[std::size_t(y) * picture.width], shot.pixels->Row(y),
                    std::size_t(picture.width) * 4);
    return picture;
}

std::string CHeadlessGnome::Run(const std::vector<std::string>& argv, int* status,
                                int timeoutMs) const {
    // timeout(1) ends a program that hangs (a paste nobody answers).
    std::vector<std::string> args = {"timeout", "-s", "KILL", std::to_string((timeoutMs + 999) / 1000)};
    args.insert(args.end(), argv.begin(), argv.end());
    std::vector<std::string> env = SessionEnvironment(Environment());
    auto argp = Pointers(args);
    auto envp = Pointers(env);
    if (status) *status = -1;
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    g_subprocess_launcher_set_environ(launcher, envp.data());
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argp.data(), nullptr);
    g_object_unref(launcher);
    if (!process) return {};
    GBytes* out = nullptr;
    std::string data;
    if (g_subprocess_communicate(process, nullptr, nullptr, &out, nullptr, nullptr)) {
        if (status && g_subprocess_get_if_exited(process)) *status = g_subprocess_get_exit_status(process);
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(out ? g_bytes_get_data(out, &size) : nullptr);
        if (bytes) data.assign(bytes, size);
    }
    if (out) g_bytes_unref(out);
    g_object_unref(process);
    return data;
}

CChild CHeadlessGnome::Start(const std::vector<std::string>& argv,
                             const std::map<std::string, std::string>& extra) const {
    auto session = Environment();
    for (const auto& [key, value] : extra) session[key] = value;
    std::vector<std::string> args = argv;
    std::vector<std::string> env = SessionEnvironment(session);
    auto argp = Pointers(args);
    auto envp = Pointers(env);
    // Its stdout and stderr in one pipe: the test reads what it says in either.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    GPid pid = -1;
    gint in = -1;
    const bool started = g_spawn_async_with_pipes_and_fds(
        nullptr, argp.data(), envp.data(),
        GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, -1, out[1],
        out[1], nullptr, nullptr, 0, &pid, &in, nullptr, nullptr, nullptr);
    close(out[1]);
    if (!started) {
        close(out[0]);
        return {};
    }
    // The child's stdin stays open here; SIGPIPE would end the test once the child is gone.
    signal(SIGPIPE, SIG_IGN);
    return CChild(pid, in, out[0]);
}

CHeadlessGnome::~CHeadlessGnome() {
    if (m_pBus) g_object_unref(m_pBus);
    // The shell may ignore SIGTERM: it is ended with SIGKILL after a while.
    for (auto it = m_pids.rbegin(); it != m_pids.rend(); ++it) {
        kill(*it, SIGTERM);
        if (!Until([&] { return waitpid(*it, nullptr, WNOHANG) == *it; }, 3000)) {
            kill(*it, SIGKILL);
            waitpid(*it, nullptr, 0);
        }
    }
    std::error_code ec;
    if (!m_dir.empty()) fs::remove_all(m_dir, ec);
}

}  // namespace tests::wayland
