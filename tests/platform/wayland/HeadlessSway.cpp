// Implements HeadlessSway.h.
#include "tests/platform/wayland/HeadlessSway.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

// Starts sway in a folder of its own, waits until it answers, and runs programs against it whose
// output the tests read. Processes come from Spawn: Launch uses it for the compositor, RunWith for
// programs that run to their end, StartWith for those kept alive behind a CChild. Launch works in
// a fixed order: folder, configuration, process, sockets, outputs. The socket paths it finds feed
// Environment and Msg, so both depend on that step. CChild and CHeadlessSway own their processes,
// and their destructors end and reap them.
extern char** environ;

namespace tests::wayland {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

}  // namespace

// The condition is tried before the clock, so it runs at least once even with a timeout of 0. It
// may have side effects: callers here reap a child or store socket paths in it.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra,
                                           bool inherit) {
    // Keyed by name, so a variable appears once in the result and extra replaces an inherited
    // value instead of adding a second line.
    std::map<std::string, std::string> all;
    if (inherit) {
        for (char** e = environ; *e; ++e) {
            const char* eq = std::strchr(*e, '=');
            // Splits at the first '=' only: A=b=c gives the name A and the value b=c.
            if (eq) all[std::string(*e, std::size_t(eq - *e))] = eq + 1;
        }
    }
    for (const auto& [key, value] : extra) {
        if (value.empty()) all.erase(key);
        else all[key] = value;
    }
    std::vector<std::string> lines;
    for (const auto& [key, value] : all) lines.push_back(key + "=" + value);
    return lines;
}

namespace {

// The pointers lead into the strings' own buffers, so the vector must outlive them and must not
// change while they are in use. The closing null is the end mark exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int stdinFd,
            int stdoutFd, int stderrFd, uid_t asUser, gid_t asGroup) {
    // Both arrays are built before the fork, so the child allocates nothing; after a fork in a
    // threaded process the heap lock could be held by a thread the child does not have.
    auto args = Pointers(argv);
    auto envp = Pointers(env);
    pid_t pid = fork();
    if (pid != 0) return pid;
    int null = open("/dev/null", O_RDWR);
    // dup2 leaves close-on-exec off on the copy, so pipe ends made with O_CLOEXEC still reach the
    // program as 0, 1 and 2.
    dup2(stdinFd >= 0 ? stdinFd : null, 0);
    dup2(stdoutFd >= 0 ? stdoutFd : null, 1);
    dup2(stderrFd >= 0 ? stderrFd : null, 2);
    // Drops what else was inherited. A pipe's write end left open in some child would keep its
    // reader from ever seeing the end of the data.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    if (asUser != uid_t(-1)) {
        // The order matters: setuid comes last because it gives up the right to make the other two
        // calls. If one fails the child ends with 126 and does not go on as root.
        if (setgroups(0, nullptr) != 0 || setgid(asGroup) != 0 || setuid(asUser) != 0) _exit(126);
    }
    // The program is looked up on this process's PATH, not on the one in envp. A failed exec shows
    // up as exit status 127, and _exit keeps the child from running the parent's exit handlers or
    // flushing its buffers a second time.
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

namespace {

// Reads binary PPM with 8 bits per channel. Width and height are written before the checks, so
// after false the picture may be half filled and Grim returns a fresh one instead.
bool ReadPpm(const std::string& data, Picture& picture) {
    std::istringstream in(data);
    std::string magic;
    int maxValue = 0;
    in >> magic >> picture.width >> picture.height >> maxValue;
    if (magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0)
        return false;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like whitespace.
    in.get();
    const std::size_t count = std::size_t(picture.width) * picture.height;
    const std::size_t offset = std::size_t(in.tellg());
    // Three bytes per pixel: a 640 x 480 picture needs 921600 bytes after the header. Extra bytes
    // are ignored.
    if (data.size() < offset + count * 3) return false;
    picture.pixels.resize(count);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + offset);
    // Packs R, G, B into an opaque 0xAARRGGBB: the bytes 20 C0 20 become 0xFF20C020.
    for (std::size_t i = 0; i < count; ++i, p += 3)
        picture.pixels[i] = 0xFF000000u | (std::uint32_t(p[0]) << 16) |
                            (std::uint32_t(p[1]) << 8) | p[2];
    return true;
}

}  // namespace

// The members already hold their defaults (-1 for pid and pipes), so the Close inside the
// assignment finds nothing to end.
CChild::CChild(CChild&& other) noexcept { *this = std::move(other); }

CChild& CChild::operator=(CChild&& other) noexcept {
    if (this != &other) {
        // Ends the child held so far before taking over the other. The other's pid and pipes are
        // then set to -1, so its destructor neither signals the process nor closes the pipes.
        Close();
        m_pid = std::exchange(other.m_pid, -1);
        m_nIn = std::exchange(other.m_nIn, -1);
        m_nOut = std::exchange(other.m_nOut, -1);
        m_buffer = std::move(other.m_buffer);
        m_bEnded = other.m_bEnded;
        m_nStatus = other.m_nStatus;
    }
    return *this;
}

CChild::~CChild() { Close(); }

void CChild::Close() {
    // The pipes go first, so a child that reads its stdin sees the end of it and can leave by
    // itself before the signal.
    if (m_nIn >= 0) close(m_nIn);
    if (m_nOut >= 0) close(m_nOut);
    m_nIn = m_nOut = -1;
    // A child already reaped must not be signalled: its pid may belong to another process by now.
    if (m_pid > 0 && !m_bEnded) {
        kill(m_pid, SIGTERM);
        if (!WaitExit(3000)) {
            kill(m_pid, SIGKILL);
            // Blocks without a limit, as SIGKILL cannot be caught; this also reaps the child so no
            // zombie stays.
            waitpid(m_pid, nullptr, 0);
        }
    }
    m_pid = -1;
}

bool CChild::Send(const std::string& line) {
    if (m_nIn < 0) return false;
    const std::string text = line + "\n";
    // A partial write counts as failure. Once the child is gone the write fails with EPIPE, since
    // StartWith has SIGPIPE ignored.
    return write(m_nIn, text.data(), text.size()) == ssize_t(text.size());
}

bool CChild::ReadLine(std::string& line, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The buffer comes before the clock and the pipe: one read may bring several lines, and
        // those left over are returned by later calls, even with a timeout of 0.
        auto newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (m_nOut < 0 || left.count() <= 0) return false;
        pollfd fd{m_nOut, POLLIN, 0};
        // Nothing to read yet goes back to the top, where the time left is worked out again, so
        // repeated waits together stay within timeoutMs.
        if (poll(&fd, 1, int(left.count())) <= 0) continue;
        char chunk[4096];
        ssize_t n = read(m_nOut, chunk, sizeof chunk);
        // At the end of the stream a last line without a newline stays in the buffer and is not
        // returned.
        if (n <= 0) return false;
        m_buffer.append(chunk, std::size_t(n));
    }
}

bool CChild::WaitExit(int timeoutMs, int* status) {
    // Without a process it counts as ended, and status is left untouched.
    if (m_pid <= 0) return true;
    if (!m_bEnded) {
        int raw = 0;
        // waitpid delivers an exit only once, so the result is kept in the members and later calls
        // answer from there. With a timeout of 0 this is in effect a question whether the child
        // still runs.
        if (!WaitFor([&] { return waitpid(m_pid, &raw, WNOHANG) == m_pid; }, timeoutMs))
            return false;
        m_bEnded = true;
        // Exit status 3 gives 3; death by SIGKILL (signal 9) gives -9, so a negative value means a
        // signal.
        m_nStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    }
    if (status) *status = m_nStatus;
    return true;
}

CHeadlessSway::CHeadlessSway(std::vector<SwayOutput> outputs, const std::string& extraConfig,
                             const CHeadlessSway* outer)
    : m_pOuter(outer) {
    // m_pOuter is set by now, which Launch and OutputName need. A failed Launch may leave a
    // process and a folder behind; the destructor clears up both.
    m_bStarted = Launch(outputs, extraConfig);
}

std::string CHeadlessSway::OutputName(int index) const {
    return (m_pOuter ? "WL-" : "HEADLESS-") + std::to_string(index + 1);
}

bool CHeadlessSway::Launch(const std::vector<SwayOutput>& outputs, const std::string& extraConfig) {
    // An array and not a literal pointer, because mkdtemp writes the chosen name over the XXXXXX.
    char folder[] = "/tmp/tessel-sway-XXXXXX";
    if (!mkdtemp(folder)) return (m_error = "no temporary folder", false);
    m_dir = folder;
    m_runtimeDir = m_dir + "/run";
    mkdir(m_runtimeDir.c_str(), 0700);

    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) return (m_error = "no user nobody to run sway as", false);
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        // Both folders have mode 0700, so without the change of owner sway, running as nobody,
        // could neither enter the one nor make its sockets in the other.
        if (chown(m_dir.c_str(), uid, gid) != 0 || chown(m_runtimeDir.c_str(), uid, gid) != 0)
            return (m_error = "cannot hand the runtime folder to nobody", false);
    }

    const std::string config = m_dir + "/config";
    {
        // The inner block closes the stream, so the whole configuration is on disk before sway is
        // started. The output lines may name outputs that are only created further down.
        std::ofstream out(config);
        out << "xwayland disable\n" << extraConfig << "\n";
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const SwayOutput& o = outputs[i];
            out << "output " << OutputName(int(i)) << " mode " << o.width << "x" << o.height
                << " scale " << o.scale << " pos " << o.x << " " << o.y << "\n";
        }
    }
    // When the tests run as root the file belongs to root, so nobody needs the read permission for
    // others, whatever the umask was.
    chmod(config.c_str(), 0644);

    std::map<std::string, std::string> env = {
        {"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
        {"HOME", m_dir},
        {"XDG_RUNTIME_DIR", m_runtimeDir},
        {"XDG_CONFIG_HOME", m_dir},
        {"WLR_RENDERER", "pixman"}};
    if (m_pOuter) {
        if (!m_pOuter->Started()) return (m_error = "the outer sway did not start", false);
        // Its outputs are the outer sway's windows, all there from the start, floating so
        // that they keep their modes.
        env.insert({{"WLR_BACKENDS", "wayland"},
                    {"WAYLAND_DISPLAY", m_pOuter->DisplayPath()},
                    {"WLR_WL_OUTPUTS", std::to_string(outputs.size())}});
        int status = -1;
        // This must come before the nested sway starts: the rule applies to windows as they open.
        m_pOuter->Msg({"for_window [app_id=\"wlroots\"] floating enable"}, &status);
        if (status != 0) return (m_error = "the outer sway does not float the outputs", false);
    } else {
        env.insert({{"WLR_BACKENDS", "headless"}, {"WLR_LIBINPUT_NO_DEVICES", "1"}});
    }
    // Opened by the test itself before privileges are dropped; sway only inherits the descriptor.
    int log = open((m_dir + "/sway.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Nothing is inherited from the test's environment, so a display or sway socket of the
    // developer's own session cannot reach this sway.
    m_pid = Spawn({"sway", "-c", config}, MergedEnvironment(env, false), -1, log, log, uid, gid);
    close(log);
    if (m_pid < 0) return (m_error = "cannot start sway", false);

    // sway makes its IPC socket once it has read its configuration and its display
    // socket is up.
    auto findSockets = [&] {
        std::error_code ec;
        // Takes the error_code form, so a folder that cannot be read gives an empty loop, and the
        // next poll tries again.
        for (const auto& entry : fs::directory_iterator(m_runtimeDir, ec)) {
            const std::string name = entry.path().filename();
            if (name.rfind("sway-ipc.", 0) == 0) m_swaySock = entry.path();
            // The dot test passes wayland-1 but leaves out its lock file wayland-1.lock.
            if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos)
                m_displayPath = entry.path();
        }
        return !m_swaySock.empty() && !m_displayPath.empty();
    };
    if (!WaitFor(findSockets, 20000))
        return (m_error = "sway did not start; its log is " + m_dir + "/sway.log", false);
    int status = -1;
    // A socket file can exist before anything answers on it, so a real request has to succeed
    // before further commands are sent.
    if (!WaitFor([&] { Msg({"-t", "get_version"}, &status); return status == 0; }, 20000))
        return (m_error = "sway does not answer on its IPC socket", false);
    // Counts from 1 because the headless backend starts with one output: three outputs take two
    // create_output commands. Nested, the loop does not run, as WLR_WL_OUTPUTS has already asked
    // for all of them.
    for (std::size_t i = 1; i < outputs.size() && !m_pOuter; ++i) {
        Msg({"create_output"}, &status);
        if (status != 0) return (m_error = "create_output failed", false);
    }
    // Every output named in the configuration is there with its mode.
    auto allThere = [&] {
        // The quotes around the name keep HEADLESS-1 from being found inside HEADLESS-10.
        const std::string json = Msg({"-t", "get_outputs", "-r"});
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (json.find("\"" + OutputName(int(i)) + "\"") == std::string::npos)
                return false;
        return true;
    };
    if (!WaitFor(allThere, 20000)) return (m_error = "the outputs did not appear", false);
    return true;
}

CHeadlessSway::~CHeadlessSway() {
    // sway has to be gone before its folder is removed, or it could still write there. The log
    // goes with the folder. The error_code form keeps remove_all's filesystem errors from throwing
    // out of a destructor.
    End();
    std::error_code ec;
    if (!m_dir.empty()) fs::remove_all(m_dir, ec);
}

void CHeadlessSway::End() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int raw = 0;
    if (!WaitFor([&] { return waitpid(m_pid, &raw, WNOHANG) == m_pid; }, 5000)) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    // Makes a second End do nothing, so a test may end the compositor itself before the destructor
    // runs.
    m_pid = -1;
}

bool CHeadlessSway::Unplug(const std::string& output) const {
    if (!m_pOuter) return false;
    int status = -1;
    // The outer sway finds the window by its title, for WL-2 "wlroots - WL-2". The command
    // returning only means it was accepted, so the wait then asks this sway, not the outer one.
    m_pOuter->Msg({"[title=\"wlroots - " + output + "\"] kill"}, &status);
    return status == 0 && WaitFor([&] {
               return Msg({"-t", "get_outputs", "-r"}).find("\"" + output + "\"") ==
                      std::string::npos;
           }, 20000);
}

std::map<std::string, std::string> CHeadlessSway::Environment() const {
    return {{"WAYLAND_DISPLAY", m_displayPath},
            {"XDG_RUNTIME_DIR", m_runtimeDir},
            {"SWAYSOCK", m_swaySock}};
}

std::string CHeadlessSway::Run(const std::vector<std::string>& argv, int* status,
                               int timeoutMs) const {
    return RunWith(Environment(), argv, status, timeoutMs);
}

std::string RunWith(const std::map<std::string, std::string>& env,
                    const std::vector<std::string>& argv, int* status, int timeoutMs) {
    int out[2];
    // On failure status stays as it was; a caller that starts it at -1, as Grim does, reads that
    // as failure.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    pid_t pid = Spawn(argv, MergedEnvironment(env, true), -1, out[1], 2);
    // This copy must be closed, or the read below would never see the end of the output after the
    // child has ended.
    close(out[1]);
    std::string data;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Reads while the program runs: output larger than the pipe holds would otherwise block it,
    // and it would never end.
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            // The wait after the loop then reports -9, and the output read so far is still
            // returned.
            kill(pid, SIGKILL);
            break;
        }
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, int(left.count())) <= 0) continue;
        char chunk[65536];
        ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        data.append(chunk, std::size_t(n));
    }
    close(out[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    return data;
}

CChild CHeadlessSway::Start(const std::vector<std::string>& argv,
                            const std::map<std::string, std::string>& extra) const {
    auto env = Environment();
    // Empty values are passed on here; MergedEnvironment is what takes such a variable out, so
    // DISPLAY set to an empty value leaves the program without DISPLAY.
    for (const auto& [key, value] : extra) env[key] = value;
    return StartWith(env, argv);
}

CChild StartWith(const std::map<std::string, std::string>& env,
                 const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return {};
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return {};
    }
    pid_t pid = Spawn(argv, MergedEnvironment(env, true), in[0], out[1], 2);
    // The child's ends are closed here so that ReadLine sees the end of the stream when the child
    // exits.
    close(in[0]);
    close(out[1]);
    // The child's stdin stays open in this process only; SIGPIPE would end the test when
    // the child is gone.
    signal(SIGPIPE, SIG_IGN);
    return CChild(pid, in[1], out[0]);
}

std::string CHeadlessSway::Msg(const std::vector<std::string>& args, int* status) const {
    // Names the socket explicitly, so the command goes to this sway even if the test's environment
    // points to another.
    std::vector<std::string> argv = {"swaymsg", "-s", m_swaySock};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, status);
}

Picture CHeadlessSway::Grim(const std::string& output) const {
    std::vector<std::string> argv = {"grim", "-t", "ppm"};
    if (!output.empty()) argv.insert(argv.end(), {"-o", output});
    argv.push_back("-");
    Picture picture;
    int status = -1;
    const std::string data = Run(argv, &status);
    // A failed grim and unreadable data both give an empty picture, so callers can test for empty
    // pixels.
    if (status != 0 || !ReadPpm(data, picture)) return {};
    return picture;
}

CTestPointer::CTestPointer(const CHeadlessSway& sway, bool pattern) {
    std::vector<std::string> argv = {WL_TEST_CLIENT_BINARY};
    if (pattern) argv.push_back("--pattern");
    *this = CTestPointer(sway.Start(argv));
}

CTestPointer::CTestPointer(CChild client) : m_child(std::move(client)) {
    std::string line;
    // The client has to announce itself with the line "ready" before commands are sent; another
    // first line, an early exit or 20 seconds of silence leave Ready false.
    m_bReady = m_child.ReadLine(line, 20000) && line == "ready";
}

bool CTestPointer::Command(const std::string& line) {
    std::string answer;
    // Commands run in lockstep: one line out, one answer back. Waiting for "ok" means the client
    // has dealt with a command before the next one is sent, so Move followed by Press keeps its
    // order.
    return m_child.Send(line) && m_child.ReadLine(answer, 10000) && answer == "ok";
}

bool CTestPointer::Move(int x, int y) {
    return Command("move " + std::to_string(x) + " " + std::to_string(y));
}
bool CTestPointer::Press(int button) { return Command("press " + std::to_string(button)); }
bool CTestPointer::Release(int button) { return Command("release " + std::to_string(button)); }
bool CTestPointer::KeyDown(int key) { return Command("keydown " + std::to_string(key)); }
bool CTestPointer::KeyUp(int key) { return Command("keyup " + std::to_string(key)); }

Picture PictureOf(const platform::CDib& dib) {
    Picture picture;
    picture.width = dib.Width();
    picture.height = dib.Height();
    picture.pixels.resize(std::size_t(picture.width) * picture.height);
    // Copies row by row through Row, so the rows need not lie next to each other in the source;
    // each pixel takes 4 bytes.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[std::size_t(y) * picture.width], dib.Row(y),
                    std::size_t(picture.width) * 4);
    return picture;
}

}  // namespace tests::wayland
