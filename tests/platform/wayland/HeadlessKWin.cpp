// Implements HeadlessKWin.h.
#include "tests/platform/wayland/HeadlessKWin.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/wayland/KWinScreenShot.h"
#include "platform/wayland/WlConnection.h"

namespace tests::wayland {

namespace {

namespace fs = std::filesystem;

// KWin gets this name through --socket and creates the socket under XDG_RUNTIME_DIR, so
// m_displayPath has to be built from the same two parts.
constexpr const char* kSocketName = "tessel-kwin";
constexpr int kStartMs = 30000;  // llvmpipe on a loaded machine

// Takes the pid by reference and leaves -1 in it, so a second call does nothing. The guard matters
// because kill reads 0 and -1 as whole groups of processes. After five seconds without an exit,
// SIGKILL and a blocking waitpid make sure no zombie stays behind.
void End(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int raw = 0;
    if (!WaitFor([&] { return waitpid(pid, &raw, WNOHANG) == pid; }, 5000)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

}  // namespace

// A failed Launch does not throw: what it had already started stays in the members, and the
// destructor ends just that.
CHeadlessKWin::CHeadlessKWin(int width, int height, int scale, int outputs) {
    m_bStarted = Launch(width, height, scale, outputs);
}

// Each step needs the one before: folder, bus, connection, KWin, then a client's look at the
// outputs. A failing step sets m_error and returns false through the comma expression.
bool CHeadlessKWin::Launch(int width, int height, int scale, int outputs) {
    char folder[] = "/tmp/tessel-kwin-XXXXXX";
    if (!mkdtemp(folder)) return (m_error = "no temporary folder", false);
    m_dir = folder;
    m_runtimeDir = m_dir + "/run";
    mkdir(m_runtimeDir.c_str(), 0700);
    m_displayPath = m_runtimeDir + "/" + kSocketName;

    // copy_file keeps the mode, so the copy stays executable, but not the extended attribute that
    // holds the capability.
    std::error_code ec;
    const std::string binary = m_dir + "/kwin_wayland";
    if (!fs::copy_file("/usr/bin/kwin_wayland", binary, ec))
        return (m_error = "kwin_wayland is not installed (scripts/deps)", false);

    // The session bus: its address is printed once it listens.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return (m_error = "no pipe", false);
    m_busPid = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                      "--address=unix:path=" + m_dir + "/bus", "--print-address=1"},
                     MergedEnvironment({}, true), -1, out[1], -1);
    // With the parent's write end closed, the pipe reaches end of file if the daemon exits without
    // printing an address.
    close(out[1]);
    CChild busOutput(-1, -1, out[0]);
    if (m_busPid < 0 || !busOutput.ReadLine(m_busAddress, 10000) || m_busAddress.empty())
        return (m_error = "the session bus did not start", false);
    // A private connection, not GLib's shared one; the message bus flag makes GDBus say Hello,
    // without which the bus would not route its calls.
    m_pBus = g_dbus_connection_new_for_address_sync(
        m_busAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!m_pBus) return (m_error = "cannot reach the session bus", false);

    // HOME and XDG_CONFIG_HOME lie in the temporary folder, which keeps the user's own KWin
    // settings out of the test.
    const std::map<std::string, std::string> env = {
        {"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
        {"HOME", m_dir},
        {"XDG_RUNTIME_DIR", m_runtimeDir},
        {"XDG_CONFIG_HOME", m_dir + "/config"},
        {"DBUS_SESSION_BUS_ADDRESS", m_busAddress},
        {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1"},
        {"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"}};
    const std::string logPath = m_dir + "/kwin.log";
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_kwinPid = Spawn({binary, "--virtual", "--width", std::to_string(width), "--height",
                       std::to_string(height), "--scale", std::to_string(scale), "--output-count",
                       std::to_string(outputs), "--socket", kSocketName, "--no-lockscreen",
                       "--no-global-shortcuts", "--no-kactivities"},
                      MergedEnvironment(env, false), -1, log, log);
    close(log);
    if (m_kwinPid < 0) return (m_error = "cannot start kwin_wayland", false);

    // KWin takes its screenshot service's name once its compositor runs.
    bool ended = false;
    // Also true when KWin has exited, so a crash after one second ends the wait then and not after
    // thirty; ended tells the two outcomes apart.
    const auto ready = [&] {
        if (waitpid(m_kwinPid, nullptr, WNOHANG) == m_kwinPid) {
            m_kwinPid = -1;  // reaped: nothing left to end
            return ended = true;
        }
        return fs::exists(m_displayPath) && platform::wayland::HasKWinScreenShot(m_pBus);
    };
    if (!WaitFor(ready, kStartMs) || ended)
        return (m_error = "kwin_wayland did not start; its log is " + logPath, false);
    auto connection = platform::wayland::CWlConnection::Connect(m_displayPath.c_str());
    if (!connection || int(connection->Outputs().size()) != outputs)
        return (m_error = "KWin does not show " + std::to_string(outputs) + " outputs", false);
    // The position in this list is the output number that SetOutputScale and Screenshot take.
    for (const auto* output : connection->Outputs()) m_outputNames.push_back(output->name);
    return true;
}

// KWin goes first, while its bus still runs, and the folder last, since the sockets and the log
// are in it. The log named in Error() therefore lasts only as long as this object.
CHeadlessKWin::~CHeadlessKWin() {
    End(m_kwinPid);
    if (m_pBus) g_object_unref(m_pBus);
    End(m_busPid);
    std::error_code ec;
    if (!m_dir.empty()) fs::remove_all(m_dir, ec);
}

std::map<std::string, std::string> CHeadlessKWin::Environment() const {
    // WAYLAND_DISPLAY is an absolute path, which libwayland uses as it stands.
    return {{"WAYLAND_DISPLAY", m_displayPath},
            {"XDG_RUNTIME_DIR", m_runtimeDir},
            {"DBUS_SESSION_BUS_ADDRESS", m_busAddress}};
}

std::string CHeadlessKWin::Run(const std::vector<std::string>& argv, int* status,
                               int timeoutMs) const {
    return RunWith(Environment(), argv, status, timeoutMs);
}

CChild CHeadlessKWin::Start(const std::vector<std::string>& argv,
                            const std::map<std::string, std::string>& extra) const {
    auto env = Environment();
    // An entry in extra replaces the session's value for the same key.
    for (const auto& [key, value] : extra) env[key] = value;
    return StartWith(env, argv);
}

bool CHeadlessKWin::SetOutputScale(int output, int scale) {
    if (output < 0 || output >= int(m_outputNames.size())) return false;
    auto env = Environment();
    env["QT_QPA_PLATFORM"] = "wayland";
    // Starts as a failure, so only a reported exit status of 0 passes.
    int status = -1;
    RunWith(env, {"kscreen-doctor", "output." + m_outputNames[output] + ".scale." + std::to_string(scale)},
            &status, 20000);
    if (status != 0) return false;
    // Each poll connects afresh and so reads the scale KWin announces at that moment.
    return WaitFor([&] {
        auto connection = platform::wayland::CWlConnection::Connect(m_displayPath.c_str());
        return connection && int(connection->Outputs().size()) > output &&
               connection->Outputs()[std::size_t(output)]->scale == scale;
    }, 10000);
}

Picture CHeadlessKWin::Screenshot(int output) const {
    Picture picture;
    // Names are filled in as Launch's last step, so after a failed start even output 0 is out of
    // range and m_pBus, possibly null, is not used.
    if (output < 0 || output >= int(m_outputNames.size())) return picture;
    platform::wayland::KWinPicture shot =
        platform::wayland::CaptureKWinScreen(m_pBus, m_outputNames[output], 10000);
    return shot.pixels ? PictureOf(*shot.pixels) : picture;
}

}  // namespace tests::wayland
