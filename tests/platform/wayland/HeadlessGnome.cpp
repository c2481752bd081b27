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
#include <memory>
#include <thread>

#include <gio/gio.h>
#include <wayland-client.h>

#include "annotation/CImage.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/WlConnection.h"
#include "tests/platform/wayland/PatternPixel.h"
#include "ui/PngEncode.h"

namespace tests::wayland {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Mutter uses the same string for the bus name and for the interface of its main object, so both
// constants are passed in both places below.
constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kScreenCast = "org.gnome.Mutter.ScreenCast";
constexpr int kStartMs = 60000;  // each step of the start: seconds, a minute on a loaded machine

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

// A NULL-terminated string vector of GLib's, freed with it.
using Strv = std::unique_ptr<gchar*[], decltype(&g_strfreev)>;

Strv ToStrv(const std::vector<std::string>& strings) {
    // The builder copies each string, so the vector does not depend on the caller's strings; the
    // builder itself is released once it has handed the vector over.
    GStrvBuilder* builder = g_strv_builder_new();
    for (const std::string& s : strings) g_strv_builder_add(builder, s.c_str());
    Strv strv(g_strv_builder_end(builder), &g_strfreev);
    g_strv_builder_unref(builder);
    return strv;
}

// The test's environment with the session's on top, where an empty value takes a variable
// out (DISPLAY), for exec.
Strv SessionEnvironment(const std::map<std::string, std::string>& session) {
    // GLib hands out a copy of the environment, so the test's own stays as it is. Setting or
    // unsetting may move the vector, which is why env is assigned anew each time round.
    gchar** env = g_get_environ();
    for (const auto& [key, value] : session)
        env = value.empty() ? g_environ_unsetenv(env, key.c_str())
                            : g_environ_setenv(env, key.c_str(), value.c_str(), TRUE);
    return Strv(env, &g_strfreev);
}

// The tests' own shell extension: the shell starts on its desktop rather than in the
// Activities overview (whose window previews would stand for the program's windows), and
// says when it has started with a file in the runtime folder.
constexpr const char* kExtension = "tessel-test@tesselshot";
// The uuid has to equal the folder name made from kExtension, and the shell loads an extension
// only if its version is listed here. Otherwise the ready file never appears and Launch gives up
// after kStartMs.
constexpr const char* kExtensionMetadata = R"({
  "uuid": "tessel-test@tesselshot",
  "name": "TesselShot tests",
  "description": "Starts on the desktop and says when the shell has started.",
  "shell-version": ["43", "44"]
})";
// If the shell is already up when the extension is enabled, the file is written at once. Otherwise
// the overview is switched off just for the startup and restored on startup-complete, before the
// file is written.
constexpr const char* kExtensionCode = R"(const { GLib } = imports.gi;
const Main = imports.ui.main;

function init() {}

function enable() {
    const ready = () =>
        GLib.file_set_contents(GLib.get_user_runtime_dir() + '/tessel-shell-ready', 'ready');
    if (!Main.layoutManager._startingUp) {
        ready();
        return;
    }
    Main.sessionMode.hasOverview = false;
    Main.layoutManager.connect('startup-complete', () => {
        Main.sessionMode.hasOverview = true;
        ready();
    });
}

function disable() {}
)";

// Creating the folder reports through ec instead of throwing; if it failed, the two streams do not
// open and the result is false.
bool WriteStartExtension(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream metadata(folder + "/metadata.json"), code(folder + "/extension.js");
    metadata << kExtensionMetadata;
    code << kExtensionCode;
    return bool(metadata) && bool(code);
}

// The desktop's background: a picture whose pixels differ from their neighbours.
bool WritePattern(const std::string& path, int width, int height) {
    CImage image;
    if (!image.Create(width, -height, 32)) return false;
    for (int y = 0; y < height; ++y) {
        // The pitch counts bytes, so the row's address is worked out before the cast to 32-bit
        // pixels. Stepping by width instead would go wrong on rows with padding or a negative
        // pitch.
        auto* row = reinterpret_cast<std::uint32_t*>(image.GetBits() +
                                                     std::ptrdiff_t(y) * image.GetPitch());
        for (int x = 0; x < width; ++x) row[x] = PatternPixel(0, x, y);
    }
    std::vector<std::uint8_t> png;
    if (!EncodePng(image, png)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

}  // namespace

// The condition is tried before the clock is looked at, so a timeout of 0 still gives one try, and
// a condition that turns true late still counts. A running condition is not interrupted: one that
// takes a screenshot can overrun the limit by its own duration.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A failed start does not throw: Started() stays false and m_error holds the reason. The object is
// then complete, so its destructor still ends whatever Launch had already started.
CHeadlessGnome::CHeadlessGnome(std::vector<GnomeMonitor> monitors) {
    m_bStarted = Launch(monitors);
}

// Built from members that Launch fills in, so those must be set before the first Spawn or Run. The
// bus paths must match the ones the two daemons are told to listen on. HOME and the XDG folders
// lie in the temporary folder, which keeps gsettings away from the user's own settings.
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

// Starts a long-running part of the session with its output in a log under m_dir. Launch does not
// look at the returned pid; a part that failed to start is noticed by the waits that follow, for
// its socket or its bus name.
pid_t CHeadlessGnome::Spawn(const std::vector<std::string>& argv, const std::string& logName) {
    Strv argp = ToStrv(argv);
    Strv envp = SessionEnvironment(Environment());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string log = m_dir + "/" + logName;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: stderr copies stdout after that was opened on
    // the log. The other way round it would go to the test's own output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], &actions, nullptr, argp.get(), envp.get()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Only real pids are kept: the destructor signals every entry, and kill with -1 would reach
    // every process the user may signal.
    if (pid > 0) m_pids.push_back(pid);
    return pid;
}

bool CHeadlessGnome::WaitForSocket(const std::string& path) {
    return PollUntil([&] { return fs::exists(path); }, kStartMs);
}

// Brings the session up in order of need: folders, buses, PipeWire, settings, shell, screenshot
// permission, remote desktop. Each failure returns through a comma expression that stores the
// reason in m_error and yields false.
bool CHeadlessGnome::Launch(const std::vector<GnomeMonitor>& monitors) {
    gchar* shell = g_find_program_in_path("gnome-shell");
    if (!shell) {
        // Unavailable marks a machine that cannot run the shell, on which GnomeProgramTest skips;
        // other failures leave it unset and fail the test.
        m_bUnavailable = true;
        return (m_error = "gnome-shell is not installed (scripts/deps)", false);
    }
    g_free(shell);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/tessel-gnome-XXXXXX";
    if (!mkdtemp(folder)) return (m_error = "no temporary folder", false);
    m_dir = folder;
    m_runtimeDir = m_dir + "/run";
    m_home = m_dir + "/home";
    m_display = "tessel-gnome";
    // The XDG rules ask for a runtime folder that only its owner can enter, hence 0700.
    mkdir(m_runtimeDir.c_str(), 0700);
    fs::create_directories(m_home + "/.config");

    std::string config = kSystemBusConfig;
    // 6 is the length of @PATH@, which occurs once in the template.
    config.replace(config.find("@PATH@"), 6, m_dir + "/system_bus");
    std::ofstream(m_dir + "/system-bus.conf") << config;
    // With --nofork the daemon stays the process whose pid Spawn stored; one that forked away
    // would outlive the destructor.
    Spawn({"dbus-daemon", "--nofork", "--config-file=" + m_dir + "/system-bus.conf"},
          "system-bus.log");
    Spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + m_dir + "/session_bus"},
          "session-bus.log");
    // What is started from here on gets these two addresses in its environment, so both sockets
    // have to exist first.
    if (!WaitForSocket(m_dir + "/system_bus") || !WaitForSocket(m_dir + "/session_bus"))
        return (m_error = "the session's buses did not start; logs in " + m_dir, false);
    // Mutter's screen casts run over PipeWire, and StartRemoteDesktop needs one for the pointer.
    // Nothing waits for these two here.
    Spawn({"pipewire"}, "pipewire.log");
    Spawn({"wireplumber"}, "wireplumber.log");

    // The background, and no notices on screen (the shell tells of its missing screen
    // lock some seconds after it started), set before the shell reads them.
    const std::string pattern = m_dir + "/background.png";
    // The picture has the first monitor's size and is set as centered below, which draws it
    // unscaled: on a 640x480 monitor, one picture pixel for each screen pixel.
    if (monitors.empty() || !WritePattern(pattern, monitors.front().width, monitors.front().height))
        return (m_error = "cannot write the background", false);
    if (!WriteStartExtension(m_home + "/.local/share/gnome-shell/extensions/" + kExtension))
        return (m_error = "cannot write the test's shell extension", false);
    // Schema, key and value, the value in the text form gsettings parses; the extension key is a
    // list, hence the brackets and quotes.
    const std::vector<std::vector<std::string>> settings = {
        {"org.gnome.shell", "enabled-extensions", std::string("['") + kExtension + "']"},
        {"org.gnome.desktop.background", "picture-uri", "file://" + pattern},
        {"org.gnome.desktop.background", "picture-uri-dark", "file://" + pattern},
        {"org.gnome.desktop.background", "picture-options", "centered"},
        {"org.gnome.desktop.notifications", "show-banners", "false"},
        {"org.gnome.desktop.lockdown", "disable-lock-screen", "true"}};
    for (const auto& setting : settings) {
        int status = -1;
        // Run leaves status at -1 when the program could not be started, so that ends the launch
        // as well as a refused setting does.
        Run({"gsettings", "set", setting[0], setting[1], setting[2]}, &status);
        if (status != 0) return (m_error = "gsettings cannot set " + setting[1], false);
    }

    std::vector<std::string> command = {"gnome-shell", "--headless",        "--wayland",
                                        "--no-x11",    "--wayland-display", m_display};
    // Each monitor adds its own pair of arguments: two of 640x480 give --virtual-monitor 640x480
    // twice, a desktop 1280 pixels wide.
    for (const GnomeMonitor& monitor : monitors)
        command.insert(command.end(), {"--virtual-monitor", std::to_string(monitor.width) + "x" +
                                                                std::to_string(monitor.height)});
    Spawn(command, "gnome-shell.log");
    // A shell that is installed but never opens its Wayland socket also counts as unavailable, so
    // tests skip instead of failing.
    if (!WaitForSocket(m_runtimeDir + "/" + m_display)) {
        m_bUnavailable = true;
        return (
            m_error = "gnome-shell did not start here; its log is " + m_dir + "/gnome-shell.log",
            false);
    }

    GError* error = nullptr;
    // Connects by address because the test process's own session bus is a different one. The
    // message bus flag makes GLib say Hello to the daemon, without which it would route no calls.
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
        // The format b writes a gboolean, which is as wide as an int, so a C++ bool would be too
        // small here. A call that fails leaves it false and is simply tried again by the poll.
        gboolean owned = false;
        if (reply) g_variant_get(reply, "(b)", &owned), g_variant_unref(reply);
        return bool(owned);
    };
    // The Wayland socket can be there before the shell has taken its bus names, so both names are
    // waited for separately.
    if (!PollUntil([&] { return hasOwner(kRemoteDesktop) && hasOwner("org.gnome.Shell"); },
                   kStartMs))
        return (m_error = "the shell did not offer its remote desktop; its log is " + m_dir +
                          "/gnome-shell.log",
                false);

    // The permission GNOME would ask the user for once: given to programs outside a sandbox.
    const char* yes[] = {"yes", nullptr};
    // This has to precede the first Screenshot() below, or the portal would ask a question nobody
    // is there to answer. TRUE creates the permission table if it does not exist yet, and ^as
    // reads a C array up to its nullptr.
    GVariant* granted = g_dbus_connection_call_sync(
        m_pBus, "org.freedesktop.impl.portal.PermissionStore",
        "/org/freedesktop/impl/portal/PermissionStore",
        "org.freedesktop.impl.portal.PermissionStore", "SetPermission",
        g_variant_new("(sbss^as)", "screenshot", TRUE, "screenshot", "", yes), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (!granted) {
        m_error = std::string("cannot give the screenshot permission: ") + error->message;
        g_error_free(error);
        return false;
    }
    g_variant_unref(granted);

    // The test's extension says when the shell has started, on its desktop (its coloured
    // background in the bottom-right corner: the overview's is grey).
    auto desktopShown = [&] {
        const Picture shot = Screenshot();
        if (shot.pixels.empty()) return false;
        const std::uint32_t c = shot.At(shot.width - 3, shot.height - 3);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // A grey has nearly equal channels: (40, 40, 40) gives differences of 0 and fails, while
        // (200, 100, 50) gives 100 and 50 and passes. The margin of 24 keeps a slightly tinted
        // grey from passing.
        return std::abs(r - g) > 24 || std::abs(g - b) > 24;
    };
    // The file comes first because it is cheap to poll; the screenshot then confirms that the
    // background has really been drawn.
    if (!PollUntil([&] { return fs::exists(m_runtimeDir + "/tessel-shell-ready"); }, kStartMs))
        return (m_error = "the shell did not finish starting; its log is " + m_dir +
                          "/gnome-shell.log",
                false);
    if (!PollUntil(desktopShown, kStartMs))
        return (m_error = "the shell does not show its desktop", false);
    return StartRemoteDesktop();
}

// Sets up the input that Move, Press and the key methods send. The order matters: the remote
// desktop session gives an id, the screen cast is created with that id, its stream is recorded,
// and only then is the session started and tried out.
bool CHeadlessGnome::StartRemoteDesktop() {
    GError* error = nullptr;
    auto call = [&](const char* name, const char* path, const char* interface, const char* method,
                    GVariant* parameters, const GVariantType* reply) {
        // GLib wants an empty error slot, so once a call has failed the later ones pass none. The
        // first failure is thus the one kept, and it is reported after the last call.
        GVariant* result = g_dbus_connection_call_sync(m_pBus, name, path, interface, method,
                                                       parameters, reply, G_DBUS_CALL_FLAGS_NONE,
                                                       kStartMs, nullptr, error ? nullptr : &error);
        return result;
    };
    // Takes over the reply and frees it. The path read with &o points into the reply, so it is
    // copied before the unref; no reply gives an empty path.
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
    if (GVariant* id =
            call(kRemoteDesktop, m_session.c_str(), "org.freedesktop.DBus.Properties", "Get",
                 g_variant_new("(ss)", "org.gnome.Mutter.RemoteDesktop.Session", "SessionId"),
                 G_VARIANT_TYPE("(v)"))) {
        // Properties.Get wraps its answer in a variant. The inner value comes with a reference of
        // its own, so it is released separately from the reply, after the string has been copied.
        GVariant* value = nullptr;
        g_variant_get(id, "(v)", &value);
        sessionId = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        g_variant_unref(id);
    }
    // Absolute pointer motion needs a screen-cast stream of the monitor to be relative to.
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    // The id ties the cast to the remote desktop session, so the pointer calls can name its
    // stream. The cast is started together with that session, which is why it gets no Start of its
    // own.
    g_variant_builder_add(&options, "{sv}", "remote-desktop-session-id",
                          g_variant_new_string(sessionId.c_str()));
    const std::string cast =
        objectPath(call(kScreenCast, "/org/gnome/Mutter/ScreenCast", kScreenCast, "CreateSession",
                        g_variant_new("(a{sv})", &options), G_VARIANT_TYPE("(o)")));
    if (!cast.empty())
        m_stream = objectPath(call(kScreenCast, cast.c_str(), "org.gnome.Mutter.ScreenCast.Session",
                                   "RecordMonitor", g_variant_new("(sa{sv})", "", nullptr),
                                   G_VARIANT_TYPE("(o)")));
    if (!m_stream.empty()) {
        if (GVariant* started =
                call(kRemoteDesktop, m_session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session",
                     "Start", nullptr, nullptr))
            g_variant_unref(started);
    }
    // Checked before the empty stream, because a failed call also leaves m_stream empty and its
    // message says more.
    if (error) {
        m_error = std::string("the remote desktop did not start: ") + error->message;
        g_error_free(error);
        return false;
    }
    if (m_stream.empty()) return (m_error = "the remote desktop has no stream", false);
    // The seat has a pointer and a keyboard once the session first uses them; until then a
    // program's surface gets no keyboard, and the key that makes it is lost.
    if (!Move(0, 0) || !Key(0xffe1)) return (m_error = "the remote desktop takes no input", false);
    auto seatComplete = [&] {
        // Every try opens a fresh connection, as a program started later would, and looks at what
        // the seat offers it.
        auto connection =
            platform::wayland::CWlConnection::Connect((m_runtimeDir + "/" + m_display).c_str());
        constexpr std::uint32_t both = WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD;
        // Both bits have to be set: pointer is 1 and keyboard 2, so a seat with just a pointer
        // gives 1, not 3, and the poll goes on.
        return connection && (connection->SeatCapabilities() & both) == both;
    };
    if (!PollUntil(seatComplete, kStartMs)) return (m_error = "the seat has no keyboard", false);
    return true;
}

// Sends one input event and waits for the shell's reply, which keeps events in the order of the
// calls. True means the shell accepted it, not that a program has reacted, so tests poll the
// screen afterwards.
bool CHeadlessGnome::Notify(const char* method, void* parameters) {
    if (!m_pBus || m_session.empty()) {
        // The parameters arrive as a floating GVariant that the call below would consume. Without
        // a call, the reference is sunk and dropped here so that it does not leak.
        g_variant_unref(g_variant_ref_sink(static_cast<GVariant*>(parameters)));
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(m_pBus, kRemoteDesktop, m_session.c_str(),
                                                  "org.gnome.Mutter.RemoteDesktop.Session", method,
                                                  static_cast<GVariant*>(parameters), nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    return reply != nullptr;
}

// The position is relative to the recorded stream, so m_stream has to be set first. Both
// coordinates go out as doubles, as the d's in the format demand; an int passed there would be
// misread.
bool CHeadlessGnome::Move(int x, int y) {
    return Notify("NotifyPointerMotionAbsolute",
                  g_variant_new("(sdd)", m_stream.c_str(), double(x), double(y)));
}
// The button stays down until Release, so moves in between make a drag.
bool CHeadlessGnome::Press(int button) {
    return Notify("NotifyPointerButton", g_variant_new("(ib)", button, TRUE));
}
bool CHeadlessGnome::Release(int button) {
    return Notify("NotifyPointerButton", g_variant_new("(ib)", button, FALSE));
}
// The key is held until KeyUp, so Control+C is KeyDown of Control, Key of the letter, then KeyUp
// of Control.
bool CHeadlessGnome::KeyDown(std::uint32_t keysym) {
    return Notify("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, TRUE));
}
bool CHeadlessGnome::KeyUp(std::uint32_t keysym) {
    return Notify("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, FALSE));
}

// Without a connection or when the portal gives no picture within 10 s, the result has no pixels;
// callers test for that before they read any.
Picture CHeadlessGnome::Screenshot() const {
    Picture picture;
    if (!m_pBus) return picture;
    auto shot = platform::wayland::TakePortalScreenshot(m_pBus, {}, 10000);
    return shot.pixels ? PictureOf(*shot.pixels) : picture;
}

// Runs a program to its end in the session and returns its stdout. The limit is rounded up to
// whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 1 ms gives 1, since timeout takes 0 as
// no limit at all.
std::string CHeadlessGnome::Run(const std::vector<std::string>& argv, int* status,
                                int timeoutMs) const {
    // timeout(1) ends a program that hangs (a paste nobody answers).
    std::vector<std::string> args = {"timeout", "-s", "KILL",
                                     std::to_string((timeoutMs + 999) / 1000)};
    args.insert(args.end(), argv.begin(), argv.end());
    Strv argp = ToStrv(args);
    Strv envp = SessionEnvironment(Environment());
    // Set first, so a program that does not start, or that a signal ends, leaves -1 and cannot
    // pass for a success.
    if (status) *status = -1;
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    g_subprocess_launcher_set_environ(launcher, envp.get());
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argp.get(), nullptr);
    g_object_unref(launcher);
    if (!process) return {};
    GBytes* out = nullptr;
    std::string data;
    if (g_subprocess_communicate(process, nullptr, nullptr, &out, nullptr, nullptr)) {
        if (status && g_subprocess_get_if_exited(process))
            *status = g_subprocess_get_exit_status(process);
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(out ? g_bytes_get_data(out, &size) : nullptr);
        // Copied by length, since the output may be a PNG with zero bytes in it.
        if (bytes) data.assign(bytes, size);
    }
    if (out) g_bytes_unref(out);
    g_object_unref(process);
    return data;
}

CChild CHeadlessGnome::Start(const std::vector<std::string>& argv,
                             const std::map<std::string, std::string>& extra) const {
    // The extra variables win over the session's, as when a test gives its program another
    // XDG_CONFIG_HOME; an empty value takes the variable out.
    auto session = Environment();
    for (const auto& [key, value] : extra) session[key] = value;
    Strv argp = ToStrv(argv);
    Strv envp = SessionEnvironment(session);
    // Its stdout and stderr in one pipe: the test reads what it says in either.
    int out[2];
    // Close-on-exec keeps the pipe out of other programs started meanwhile; a write end held there
    // would delay the end of output.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    GPid pid = -1;
    gint in = -1;
    // stdout and stderr share the pipe's write end, while stdin gets a new pipe returned in in.
    // DO_NOT_REAP_CHILD leaves the child to be waited for, so its exit status can still be read.
    const bool started = g_spawn_async_with_pipes_and_fds(
        nullptr, argp.get(), envp.get(),
        GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, -1, out[1],
        out[1], nullptr, nullptr, 0, &pid, &in, nullptr, nullptr, nullptr);
    // The child has its own copies; with this one open, reading would never reach the end of the
    // output.
    close(out[1]);
    if (!started) {
        close(out[0]);
        return {};
    }
    // The child's stdin stays open here; SIGPIPE would end the test once the child is gone.
    signal(SIGPIPE, SIG_IGN);
    return CChild(pid, in, out[0]);
}

// Ends the processes in the reverse of their start, so the shell goes before PipeWire and the
// buses it uses. The folder goes last, since the logs and sockets of running processes lie in it.
CHeadlessGnome::~CHeadlessGnome() {
    if (m_pBus) g_object_unref(m_pBus);
    // The shell may ignore SIGTERM: it is ended with SIGKILL after a while.
    for (auto it = m_pids.rbegin(); it != m_pids.rend(); ++it) {
        kill(*it, SIGTERM);
        // With WNOHANG waitpid gives 0 while the process runs and its pid once it has ended, which
        // also reaps it. After SIGKILL, which cannot be ignored, a blocking wait will do.
        if (!PollUntil([&] { return waitpid(*it, nullptr, WNOHANG) == *it; }, 3000)) {
            kill(*it, SIGKILL);
            waitpid(*it, nullptr, 0);
        }
    }
    // The error code keeps remove_all from throwing out of the destructor. m_dir is empty when
    // Launch stopped before it had a folder.
    std::error_code ec;
    if (!m_dir.empty()) fs::remove_all(m_dir, ec);
}

}  // namespace tests::wayland
