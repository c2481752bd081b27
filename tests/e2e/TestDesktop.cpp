/*
 * Builds a private X session for a test: a pipe tells it which display number Xvfb took, an Xlib
 * connection follows, then openbox if asked for, with logs and working folders in one temporary
 * directory. Programs go through Spawn, and the Process returned owns the child until it has been
 * reaped. Tests then drive the display by XTest events and read it back through window queries,
 * properties and pixels. Since other clients act in their own time, almost every check is a
 * predicate polled by WaitFor. StoppedProcess stands beside this: it freezes a client by signal
 * while a watchdog thread sees to its resumption.
 */
#include "TestDesktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>  // xcb_poll_for_reply

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves it to the program to declare this variable; no header is bound to do so.
extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Deadlines only bound how long a failure takes to show: every wait ends as soon as what
// it waits for happens. The suite runs one test per core, on machines shared with other
// work and in a sanitizer build: deadlines are three times what an idle machine needs.
constexpr int kPatience = 3;

// The steady clock never jumps when the system time is set, so a deadline computed from it stays
// true.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// mkdtemp writes the chosen name over the six X's in place, which is why it gets the string's own
// buffer and why pattern is the real path afterwards.
std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "tesselshot-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Collects this process's variables in a map and lays the overrides on top, so each name comes out
// once. An override with an empty value stays as "NAME=": it blanks a variable and does not remove
// it.
std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        // Split at the first '=' only, so "A=b=c" gives A the value "b=c".
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [k, v] : overrides) env[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

// Starts argv[0], looked up on PATH, and returns without waiting for it. The caller owns the pid
// and has to reap it. With no stdinFd the child reads an empty input from /dev/null.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& stdoutPath, const std::string& stderrPath, int stdinFd = -1) {
    std::vector<char*> args, envp;
    // The arrays only borrow the strings' buffers, so argv and env must stay alive and unchanged
    // until posix_spawnp returns. Both arrays end with the null pointer it needs to find their
    // end.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The child opens these itself, and a log path used a second time starts empty again.
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // The error comes back as the return value, not in errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

// Asks with SIGTERM, looks 100 times at 10 ms intervals, so for about a second, then sends
// SIGKILL, which cannot be ignored, and waits for the end.
void KillAndReap(pid_t pid) {
    // A pid of 0 or -1 would make kill address a whole group of processes, or every one it may
    // signal; -1 is also what "never started" looks like here.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Returns an empty string both for a window without the property and for one whose property is not
// of type UTF8_STRING.
std::string Title(Display* dpy, Window w) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units: 1024 of them read at most 4096 bytes of title.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &n, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
    }
    return title;
}

// Xlib's default handler ends the process on any protocol error. Windows of other clients may
// vanish between being listed and being asked about; with this handler such a call just reports
// failure to its caller.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The path is fixed when the tests are compiled, through the macro.
std::string ProgramPath() { return TESSELSHOT_BINARY; }

// The members hold their defaults before the swap, so the moved-from object ends up with pid -1
// and its destructor does nothing.
Process::Process(Process&& other) noexcept { *this = std::move(other); }

// A swap, so a process this object already held passes to other and is killed when other is
// destroyed, not at the assignment.
Process& Process::operator=(Process&& other) noexcept {
    std::swap(m_pid, other.m_pid);
    std::swap(m_stderrPath, other.m_stderrPath);
    std::swap(m_ended, other.m_ended);
    return *this;
}

// Once reaped, the pid may belong to an unrelated process, so m_ended must keep it from being
// signalled.
Process::~Process() {
    if (m_pid > 0 && !m_ended) KillAndReap(m_pid);
}

// Polls without blocking, so a timeout of 0 is a single look; 5000 allows 15 s after kPatience.
// The status can be collected once only: exitCode is written by the call that sees the end, and
// later calls return true and leave it untouched. An object without a process counts as ended.
bool Process::WaitExit(int timeoutMs, int* exitCode) {
    if (m_pid <= 0) return true;
    std::int64_t deadline = NowMs() + std::int64_t(timeoutMs) * kPatience;
    int status = 0;
    while (!m_ended) {
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_ended = true;
            // A normal exit gives 0 to 255 and a signal a negative number, so the two cannot be
            // confused: SIGKILL gives -9.
            if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        if (NowMs() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// This look reaps the process if it has ended, and the status goes with it. A test that wants the
// exit code must get it from WaitExit before asking here.
bool Process::Running() { return !WaitExit(0); }

// Reads the log afresh at each call, so while the process runs it gives what has been written so
// far.
std::string Process::Stderr() const {
    std::ifstream in(m_stderrPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// The process is in a system call that waits for events.
bool WaitsForEvents(pid_t pid) {
    // The kernel puts the number of the current system call first in this file. For a process on
    // the CPU it writes the word "running" instead, which fails to parse as a number and so counts
    // as not waiting.
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long call = -1;
    if (!(in >> call)) return false;
    // x86-64: poll, select, epoll_wait, pselect6, ppoll, epoll_pwait, epoll_pwait2.
    for (long waiting : {7L, 23L, 232L, 270L, 271L, 281L, 441L})
        if (call == waiting) return true;
    return false;
}

// The state letter follows the name in parentheses: in "42 (openbox) T 1" the last ')' is found
// and the letter is two characters further on. Searching from the end matters because a name may
// itself contain ")". A process that is gone gives an empty text, hence false.
bool IsStopped(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');  // the name may hold anything
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

// The display answers probe within timeoutMs. It answers nobody while another client
// holds the server grabbed; the bound only decides how soon that is taken to be so.
bool DisplayAnswers(xcb_connection_t* probe, int timeoutMs) {
    // A request that changes nothing but needs a reply. xcb only queues it, so without the flush
    // the wait below would be for something the server never got.
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(probe);
    xcb_flush(probe);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Nonzero means the wait is over, with a reply or with an error; either pointer may still
        // be null, which free accepts.
        if (xcb_poll_for_reply(probe, cookie.sequence, &reply, &error)) {
            std::free(reply);
            std::free(error);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // The connection is used again for the next question, so a late reply to this one is
            // to be dropped when it comes.
            xcb_discard_reply(probe, cookie.sequence);
            return false;
        }
        // Sleeps until the server sends something or the time is up. The time left is worked out
        // anew on each round, so waking early does not lengthen the bound.
        pollfd fd{xcb_get_file_descriptor(probe), POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
}

}  // namespace

// The watchdog runs from the moment it is initialised, before the body below. It locks m_mutex and
// reads m_bDone, so m_watchdog has to remain the last member declared: members are constructed in
// that order.
StoppedProcess::StoppedProcess(pid_t pid, const std::string& idleOnDisplay)
    : m_pid(pid), m_since(std::chrono::steady_clock::now()), m_watchdog([this] {
          std::unique_lock lock(m_mutex);
          // The predicate covers a destructor that sets the flag before this wait begins, as well
          // as wake-ups without cause. Flag or time-out, the process is then continued.
          m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_bDone; });
          kill(m_pid, SIGCONT);
      }) {
    const bool whenIdle = !idleOnDisplay.empty();
    // Connected while the process runs: a connection is not even set up during a grab.
    // A display that cannot be reached fails the test elsewhere; it is not asked then.
    xcb_connection_t* probe = whenIdle ? xcb_connect(idleOnDisplay.c_str(), nullptr) : nullptr;
    const bool askDisplay = probe && !xcb_connection_has_error(probe);
    for (;;) {
        while (whenIdle && !WaitsForEvents(m_pid))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // kill returns before the stop has taken effect, so the state is read back until it shows;
        // only then is a look at the process a look at something that holds still.
        kill(m_pid, SIGSTOP);
        while (!IsStopped(m_pid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // It may have woken between the look and the stop, or be waiting for a reply
        // with the server grabbed. Its requests sent before the stop are all read by the
        // server before it answers a second request sent after the first answer: a grab
        // among them leaves that one unanswered.
        const auto answers = [&] { return DisplayAnswers(probe, 250); };
        // Without a display name the first stop is final. Otherwise the cheap look at /proc comes
        // first, and the display is asked only if that passes. A first question left unanswered
        // for 250 ms settles it, without a second.
        if (!whenIdle || (WaitsForEvents(m_pid) && (!askDisplay || (answers() && answers()))))
            break;
        // Let it run on, so that it can finish its work and release a grab, then try again.
        kill(m_pid, SIGCONT);
    }
    // xcb_connect returns an object even when it fails to connect, and that one has to be released
    // too.
    if (probe) xcb_disconnect(probe);
    // Since() is to tell when the stop was confirmed, not when the search for an idle moment
    // began.
    m_since = std::chrono::steady_clock::now();
}

StoppedProcess::~StoppedProcess() {
    {
        std::lock_guard lock(m_mutex);
        m_bDone = true;
    }
    // The join makes sure SIGCONT has been sent before the destructor returns. If the ten seconds
    // have already passed, the thread is finished and this does not wait.
    m_cv.notify_one();
    m_watchdog.join();
}

// Each step needs the one before: the folder takes the logs, Xvfb supplies the display number, the
// connection uses it, and the window manager is watched over that connection.
TestDesktop::TestDesktop(int width, int height, bool windowManager, int depth)
    : m_width(width), m_height(height), m_tempDir(MakeTempDir()) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // Xvfb writes its display number to fds[1]
    std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // With -displayfd the server picks a free number itself, so desktops of tests running side by
    // side do not collide. The defaults give the screen "1280x800x24". -noreset keeps the server
    // from resetting when its last client leaves.
    m_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                    "-noreset", "-nolisten", "tcp"},
                   Environment({}), "/dev/null", m_tempDir + "/xvfb.log");  // inherits fds[1]
    // While this copy of the write end is open, the read below could never see the end of the pipe
    // if Xvfb died without writing.
    close(fds[1]);
    // Xvfb writes the number and a newline once it is ready, so this read is also the wait for its
    // start: "99\n" becomes ":99". An end of file first leaves number empty.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    m_displayName = ":" + number;
    m_display = XOpenDisplay(m_displayName.c_str());
    if (!m_display) throw std::runtime_error("cannot open " + m_displayName);
    // The handler is global to the process, not tied to this display.
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);

    if (windowManager) {
        m_windowManager = Spawn({"openbox", "--sm-disable"}, Environment({{"DISPLAY", m_displayName}}),
                                "/dev/null", m_tempDir + "/openbox.log");
        // A window manager that follows EWMH sets this property on the root window, so its
        // presence shows that openbox is up.
        Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        WaitFor([&] {
            Atom type;
            int format;
            unsigned long n, after;
            unsigned char* data = nullptr;
            XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False,
                               XA_WINDOW, &type, &format, &n, &after, &data);
            bool ready = data != nullptr;
            if (data) XFree(data);
            return ready;
        });
        // openbox announces itself before it manages windows: a client mapped in that
        // moment can stay unmanaged and unmapped. Wait until a probe window is managed.
        Window probe = CreateManagedColourWindow(0, 0, 10, 10, 0);
        XDestroyWindow(m_display, probe);
        XSync(m_display, False);
    }
}

// The order matters: Xlib ends the process when its server disappears, so the connection is closed
// before Xvfb is killed. The folder goes last, when nothing writes logs there any more. The
// error_code form keeps a failed removal from throwing out of a destructor.
TestDesktop::~TestDesktop() {
    KillAndReap(m_windowManager);
    if (m_display) XCloseDisplay(m_display);
    KillAndReap(m_xvfb);
    std::error_code error;
    fs::remove_all(m_tempDir, error);
}

Process TestDesktop::Start(const RunOptions& options) {
    // Shared by all desktops in this process and raised only where errPath is built, so a run's
    // folder and its log carry the same number: cwd3 and run3.stderr.
    static int s_runs = 0;
    std::string dir = options.workingDirectory;
    if (dir.empty()) {
        dir = m_tempDir + "/cwd" + std::to_string(s_runs);
        fs::create_directories(dir);
    }
    // The private display is the only session the program sees, even when the tests run
    // inside a Wayland session (an empty variable counts as unset).
    std::map<std::string, std::string> env = {{"DISPLAY", m_displayName},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"XDG_CONFIG_HOME", m_tempDir + "/config"}};
    // Applied last, so a test can replace even DISPLAY or the configuration folder.
    for (const auto& [k, v] : options.env) env[k] = v;
    std::vector<std::string> argv = {ProgramPath()};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    std::string errPath = m_tempDir + "/run" + std::to_string(s_runs++) + ".stderr";
    // The child inherits the current folder of this process, which is therefore switched just for
    // the spawn. It is process-wide: relative paths used by other threads meanwhile would resolve
    // in dir.
    std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    pid_t pid = Spawn(argv, Environment(env), "/dev/null", errPath);
    fs::current_path(cwd);
    return Process(pid, errPath);
}

Process TestDesktop::StartCommand(const std::vector<std::string>& argv) {
    static int s_commands = 0;
    std::string errPath = m_tempDir + "/command" + std::to_string(s_commands++) + ".stderr";
    return Process(Spawn(argv, Environment({{"DISPLAY", m_displayName}}), "/dev/null", errPath),
                   errPath);
}

Process TestDesktop::StartCompositor() {
    // The empty configuration keeps the settings of whoever runs the tests out of the picture.
    Process picom = StartCommand({"picom", "--backend", "xrender", "--config", "/dev/null"});
    // A compositing manager owns the selection _NET_WM_CM_Sn for its screen n; this server's
    // screen is 0. If it never does, the exception destroys picom, which kills the process.
    Atom selection = XInternAtom(m_display, "_NET_WM_CM_S0", False);
    if (!WaitFor([&] { return XGetSelectionOwner(m_display, selection) != None; }))
        throw std::runtime_error("picom did not start: " + picom.Stderr());
    return picom;
}

// WaitExit reaps the process, so the caller's object will not signal it again. Neither wait is
// reported: a compositor that hangs on shows only in the caller's own checks.
void TestDesktop::StopCompositor(Process& compositor) {
    kill(compositor.Pid(), SIGTERM);
    compositor.WaitExit(5000);
    Atom selection = XInternAtom(m_display, "_NET_WM_CM_S0", False);
    WaitFor([&] { return XGetSelectionOwner(m_display, selection) == None; });
}

Window TestDesktop::WaitForClientTitled(const std::string& title, int timeoutMs) {
    Window found = None;
    // A lambda cannot name itself, so it is handed itself as an argument. Depth 0 looks at the
    // root's children and depth 3 is the last, so windows up to four levels below the root are
    // found. A window with the right title that is not viewable is searched inside like any other.
    auto search = [&](Window parentWindow, auto& self, int depth) -> void {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parentWindow, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count && found == None; ++i) {
            if (Title(m_display, children[i]) == title && IsShown(children[i]))
                found = children[i];
            else if (depth < 3)
                self(children[i], self, depth + 1);
        }
        if (children) XFree(children);
    };
    WaitFor(
        [&] {
            search(DefaultRootWindow(m_display), search, 0);
            return found != None;
        },
        timeoutMs);
    return found;
}

// Translates the window's own origin, so for a managed window this is the corner of the client
// area, not of the frame around it.
POINT TestDesktop::RootPosition(Window window) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return POINT{x, y};
}

// Blocks until the command ends, with no deadline. The result is its exit code, or -1 if the pipe
// could not be made or a signal ended it.
int TestDesktop::RunCommand(const std::vector<std::string>& argv, const std::string& input) {
    int fds[2];
    // Close-on-exec, or the child would hold its own input open and never see its end.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    // Both ends close on exec, but the copy that dup2 puts on descriptor 0 does not inherit that
    // flag, so the command keeps its input.
    pid_t pid = Spawn(argv, Environment({{"DISPLAY", m_displayName}}), "/dev/null",
                      m_tempDir + "/command.stderr", fds[0]);
    close(fds[0]);
    [[maybe_unused]] ssize_t n = write(fds[1], input.data(), input.size());
    // This gives the command its end of input. It must precede waitpid, or a command that reads to
    // the end and this function would wait for each other.
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TestDesktop::TitleOf(Window window) {
    return Title(m_display, window);
}

// One pass without waiting. XQueryTree lists children from bottom to top, so of several windows
// with this title the lowest in the stack is returned.
Window TestDesktop::FindWindowTitled(const std::string& title) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == None; ++i)
            if (Title(m_display, children[i]) == title) found = children[i];
        if (children) XFree(children);
    }
    return found;
}

// The same walk as in WaitForClientTitled, four levels deep, but done once and without asking
// whether the window is shown.
Window TestDesktop::FindClientTitled(const std::string& title) {
    Window found = None;
    auto search = [&](Window parentWindow, auto& self, int depth) -> void {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parentWindow, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count && found == None; ++i) {
            if (Title(m_display, children[i]) == title)
                found = children[i];
            else if (depth < 3)
                self(children[i], self, depth + 1);
        }
        if (children) XFree(children);
    };
    search(DefaultRootWindow(m_display), search, 0);
    return found;
}

// IsViewable needs every ancestor mapped too: a mapped client in an unmapped frame is not shown.
// None and a window already destroyed both give false.
bool TestDesktop::IsShown(Window window) {
    XWindowAttributes attrs;
    return window != None && XGetWindowAttributes(m_display, window, &attrs) &&
           attrs.map_state == IsViewable;
}

// The condition is tested before the clock, so it runs at least once even with a timeout of 0. The
// default of 5000 allows 15 s. The condition is called repeatedly and must bear that.
bool TestDesktop::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    std::int64_t deadline = NowMs() + std::int64_t(timeoutMs) * kPatience;
    while (!condition()) {
        if (NowMs() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool TestDesktop::WaitForInputGrab(int timeoutMs) {
    // A grab for a window that is not viewable fails with AlreadyGrabbed while another
    // client holds the grab and with GrabNotViewable otherwise: it never takes it.
    XSetWindowAttributes attrs{};
    const Window probe = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0,
                                       InputOnly, CopyFromParent, 0, &attrs);
    const bool grabbed = WaitFor(
        [&] {
            // The keyboard is asked about only once the pointer is known to be grabbed; both must
            // hold in the same round.
            return XGrabPointer(m_display, probe, False, 0, GrabModeAsync, GrabModeAsync, None,
                                None, CurrentTime) == AlreadyGrabbed &&
                   XGrabKeyboard(m_display, probe, False, GrabModeAsync, GrabModeAsync,
                                 CurrentTime) == AlreadyGrabbed;
        },
        timeoutMs);
    XDestroyWindow(m_display, probe);
    XSync(m_display, False);
    return grabbed;
}

Window TestDesktop::WaitForViewable(const std::string& title, int timeoutMs) {
    Window found = None;
    WaitFor(
        [&] {
            found = FindWindowTitled(title);
            return IsShown(found);
        },
        timeoutMs);
    // Asked again because on a time-out found may be a window with the right title that was never
    // mapped.
    return IsShown(found) ? found : None;
}

std::vector<std::uint32_t> TestDesktop::GrabScreen() {
    XSync(m_display, False);
    // An image of the root window includes what is visible of the windows on top of it, so this is
    // the screen as seen.
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), 0, 0, unsigned(m_width),
                              unsigned(m_height), AllPlanes, ZPixmap);
    // Row by row: on a screen 1280 wide, the pixel at x 3, y 2 is at 2 * 1280 + 3 = 2563. The mask
    // clears the bits above the lower 24.
    std::vector<std::uint32_t> pixels(std::size_t(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            pixels[std::size_t(y) * m_width + x] = std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    // Frees the pixel data along with the structure.
    XDestroyImage(image);
    return pixels;
}

Window TestDesktop::CreateColourWindow(int x, int y, int w, int h, unsigned long rgb) {
    XSetWindowAttributes attrs{};
    // The window manager is not asked about such a window, so it is mapped at exactly this place,
    // without a frame, by the time XSync returns.
    attrs.override_redirect = True;
    attrs.background_pixel = rgb;
    Window win = XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, unsigned(w),
                               unsigned(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(m_display, win);
    XSync(m_display, False);
    return win;
}

Window TestDesktop::CreateManagedColourWindow(int x, int y, int w, int h, unsigned long rgb) {
    XSetWindowAttributes attrs{};
    attrs.background_pixel = rgb;
    Window win = XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, unsigned(w),
                               unsigned(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixel, &attrs);
    XSizeHints hints{};
    // These flags say that the user chose the place and size, which a window manager is expected
    // to respect instead of placing the window itself.
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = w;
    hints.height = h;
    XSetWMNormalHints(m_display, win, &hints);
    XMapRaised(m_display, win);
    XSync(m_display, False);
    // A map request made while openbox is still starting up can go unanswered: ask again.
    for (int attempt = 0; attempt < 25 && !WaitFor([&] { return IsShown(win); }, 200); ++attempt)
        XMapRaised(m_display, win);
    // The loop allows 25 tries of 200 * 3 = 600 ms, 15 s in all. The window is returned even if it
    // never became viewable, so a caller that depends on it should ask IsShown.
    return win;
}

void TestDesktop::SetColour(Window window, unsigned long rgb) {
    XSetWindowBackground(m_display, window, rgb);
    // A new background shows only where the server next paints it; clearing the window paints all
    // of it now.
    XClearWindow(m_display, window);
    XSync(m_display, False);
}

// No modifier is pressed, so a keysym found only on a key's shifted position would give that key's
// unshifted symbol instead.
void TestDesktop::PressKey(const char* keysymName) {
    KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(m_display, code, True, 0);
    XTestFakeKeyEvent(m_display, code, False, 0);
    XSync(m_display, False);
}

std::vector<KeyCode> TestDesktop::SpareKeyCodes() {
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(m_display, &minCode, &maxCode);
    int perCode = 0;
    // One flat array with perCode entries for each code, starting at minCode: with minCode 8 and
    // perCode 7, code 10 owns entries 14 to 20. A code is spare only if all its entries are
    // NoSymbol.
    KeySym* map = XGetKeyboardMapping(m_display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    std::vector<KeyCode> spare;
    for (int code = maxCode; code >= minCode; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            if (map[(code - minCode) * perCode + i] != NoSymbol) empty = false;
        if (empty) spare.push_back(KeyCode(code));
    }
    XFree(map);
    return spare;
}

void TestDesktop::TypeText(const std::u32string& text) {
    for (char32_t c : text) {
        if (c == U'\n') {
            PressKey("Return");
            continue;
        }
        // Below 0x100 X keysyms equal the character codes, so é is 0xE9; above, a Unicode keysym
        // is the code point plus 0x01000000, so € (U+20AC) is 0x010020AC.
        const KeySym sym = c < 0x100 ? KeySym(c) : KeySym(0x01000000 + c);
        KeyCode code = XKeysymToKeycode(m_display, sym);
        // A keysym may be on a key yet need Shift: "A" finds the key of "a", whose first symbol
        // differs, and so gets a spare code as well.
        if (!code || XkbKeycodeToKeysym(m_display, code, 0, 0) != sym) {
            // Not on the keyboard unshifted: a spare key code of its own, mapped once for
            // this desktop. A code is never remapped, so the program cannot read a key
            // still queued with a mapping meant for a later one.
            auto [it, added] = m_typedKeyCodes.try_emplace(sym, 0);
            if (added) {
                // Read from the server each time, so codes taken for earlier characters no longer
                // count as spare.
                const std::vector<KeyCode> spare = SpareKeyCodes();
                if (spare.empty()) throw std::runtime_error("no spare key code left to type with");
                it->second = spare.front();
                // The same symbol with and without Shift. The mapping and the key events below
                // travel over one connection in order, so the server has the mapping before the
                // key goes down.
                KeySym syms[2] = {sym, sym};
                XChangeKeyboardMapping(m_display, it->second, 2, syms, 1);
            }
            code = it->second;
        }
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
    }
    XSync(m_display, False);
}

void TestDesktop::PressKeyWith(const char* modifierName, const char* keysymName) {
    KeyCode modifier = XKeysymToKeycode(m_display, XStringToKeysym(modifierName));
    KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(m_display, modifier, True, 0);
    XTestFakeKeyEvent(m_display, code, True, 0);
    XTestFakeKeyEvent(m_display, code, False, 0);
    // Sends the queued events before the pause; left in Xlib's buffer, they would reach the server
    // only after it.
    XSync(m_display, False);
    // Held a moment, as a hand holds it: a program may look at the keyboard's state when
    // the key arrives.
    usleep(100000);
    XTestFakeKeyEvent(m_display, modifier, False, 0);
    XSync(m_display, False);
}

void TestDesktop::MovePointer(int x, int y) {
    // Screen -1 stands for the screen the pointer is on; x and y are absolute positions there.
    XTestFakeMotionEvent(m_display, -1, x, y, 0);
    XSync(m_display, False);
}

void TestDesktop::Click(int x, int y, unsigned button) {
    Press(x, y, button);
    Release(button);
}

// A button event carries no position of its own and happens where the pointer is, so the move has
// to come first.
void TestDesktop::Press(int x, int y, unsigned button) {
    MovePointer(x, y);
    XTestFakeButtonEvent(m_display, button, True, 0);
    XSync(m_display, False);
}

// Releases wherever the pointer is by now, so a drag is Press, MovePointer, then Release.
void TestDesktop::Release(unsigned button) {
    XTestFakeButtonEvent(m_display, button, False, 0);
    XSync(m_display, False);
}

void TestDesktop::SendProgramMessage(Window window, long message, long wParam, long lParam) {
    XClientMessageEvent ev{};
    ev.type = ClientMessage;
    ev.window = window;
    ev.message_type = XInternAtom(m_display, "_TESSELSHOT_MESSAGE", False);
    ev.format = 32;
    ev.data.l[0] = message;
    ev.data.l[1] = wParam;
    ev.data.l[2] = lParam;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events that client selected.
    XSendEvent(m_display, window, False, NoEventMask, reinterpret_cast<XEvent*>(&ev));
    XSync(m_display, False);
}

// Works because a window manager takes its events in order: an answer to this request means those
// queued before it have been dealt with.
bool TestDesktop::SyncWithWindowManager(int timeoutMs) {
    const Atom request = XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
    // A window never mapped: the window manager tells its frame without managing it.
    const Window probe = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0,
                                       InputOnly, CopyFromParent, 0, nullptr);
    XClientMessageEvent ev{};
    ev.type = ClientMessage;
    ev.window = probe;
    ev.message_type = request;
    ev.format = 32;
    // EWMH requests go to the root window with this mask, which reaches the client that redirects
    // its children, the window manager.
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, reinterpret_cast<XEvent*>(&ev));
    XSync(m_display, False);
    const bool answered = WaitFor(
        [&] {
            Atom type = None;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(m_display, probe, extents, 0, 4, False, AnyPropertyType, &type,
                               &format, &n, &after, &data);
            if (data) XFree(data);
            // The type stays None until the property exists. The probe is new for each call, so an
            // answer to an earlier one cannot be mistaken for this.
            return type != None;
        },
        timeoutMs);
    XDestroyWindow(m_display, probe);
    XSync(m_display, False);
    return answered;
}

bool TestDesktop::HasFocusWithin(Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // Climbs from the focused window through its parents. None and PointerRoot are special values,
    // not windows, and have no parent to climb to.
    while (focus != None && focus != PointerRoot) {
        if (focus == window) return true;
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        // A top-level window was reached without a match. The root itself is not compared, so
        // passing it in succeeds only when it holds the focus directly.
        if (parent == root) return false;
        focus = parent;
    }
    return false;
}

Window TestDesktop::TransientFor(Window window) {
    Window owner = None;
    return XGetTransientForHint(m_display, window, &owner) ? owner : None;
}

}  // namespace e2e
