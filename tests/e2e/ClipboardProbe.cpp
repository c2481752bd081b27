/*
 * Observes the clipboard from outside the program under test: by running xclip, by asking the X
 * server over the test desktop's own connection, and by reading /proc for the processes behind it.
 * Paste goes through Output, which runs a child on the test's display and collects what it prints.
 * The process queries build on ReadFile, and HelpersOn and EndProcess also ask ProcessRuns, so a
 * zombie counts as ended. No state is kept between calls.
 */
#include "ClipboardProbe.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Clipboard.h"

extern char** environ;

namespace e2e {

// A file that cannot be opened reads as empty, so tests can poll for one not yet written. Reading
// to the end of the stream also suits /proc files, which report size 0.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Output(const TestDesktop& desktop, const std::vector<std::string>& argv, int* status) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // The inherited DISPLAY is dropped below, so the child finds just the test's.
    std::vector<std::string> env = {"DISPLAY=" + desktop.DisplayName()};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    std::vector<char*> args, envp;
    // These pointers lead into argv and env; neither may change before the spawn.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, the read loop below would never see the end of the
    // output.
    close(fds[1]);
    std::string out;
    char buffer[65536];
    // Drained before waitpid: a child printing more than the pipe holds would block, and never
    // exit.
    for (ssize_t n; rc == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(fds[0]);
    int wstatus = 0;
    if (rc == 0) waitpid(pid, &wstatus, 0);
    // -1 stands for a failed spawn or a child ended by a signal.
    if (status) *status = rc == 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return out;
}

std::string Paste(const TestDesktop& desktop, const char* target) {
    return Output(desktop, {"xclip", "-selection", "clipboard", "-t", target, "-o"});
}

// An owner whose window carries no _NET_WM_PID also gives 0, which is how the tests recognise a
// clipboard manager.
pid_t ClipboardServer(TestDesktop& desktop) {
    Display* dpy = desktop.Dpy();
    Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False));
    if (owner == None) return 0;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(dpy, owner, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data) {
        // Xlib returns 32-bit property items as longs, even where a long has 64 bits.
        if (n == 1) pid = pid_t(*reinterpret_cast<long*>(data));
        XFree(data);
    }
    return pid;
}

unsigned long ClipboardOwnershipTime(TestDesktop& desktop) {
    Display* dpy = desktop.Dpy();
    XSetWindowAttributes attrs{};
    const Window window = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, InputOnly,
                                        CopyFromParent, 0, &attrs);
    const Atom property = XInternAtom(dpy, "_TEST_TIMESTAMP", False);
    XConvertSelection(dpy, XInternAtom(dpy, "CLIPBOARD", False),
                      XInternAtom(dpy, "TIMESTAMP", False), property, window, CurrentTime);
    XFlush(dpy);
    unsigned long time = 0;
    XEvent ev;
    const bool replied = desktop.WaitFor(
        [&] { return XCheckTypedWindowEvent(dpy, window, SelectionNotify, &ev); }, 5000);
    // A refused request, or a clipboard without owner, is answered with property None, so time
    // stays 0.
    if (replied && ev.xselection.property == property) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, window, property, 0, 1, True, AnyPropertyType, &type, &format,
                               &n, &after, &data) == Success &&
            data) {
            if (n == 1 && format == 32) time = *reinterpret_cast<unsigned long*>(data);
            XFree(data);
        }
    }
    XDestroyWindow(dpy, window);
    return time;
}

std::string ProcessFile(pid_t pid, const char* name) {
    // A process may end while it is read.
    try {
        return ReadFile("/proc/" + std::to_string(pid) + "/" + name);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<pid_t> HelpersOn(const TestDesktop& desktop) {
    std::vector<pid_t> helpers;
    const std::string display = "DISPLAY=" + desktop.DisplayName();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = pid_t(std::stol(name));
        // Arguments and environment are each a list of NUL-terminated strings.
        const std::string cmdline = ProcessFile(pid, "cmdline");
        // The leading NUL lets the first variable match too. With NULs on both sides, DISPLAY=:5
        // matches neither DISPLAY=:50 nor WAYLAND_DISPLAY=:5.
        const std::string env = '\0' + ProcessFile(pid, "environ");
        if (cmdline.find(std::string("\0") + platform::kClipboardHelperArgument + '\0') !=
                std::string::npos &&
            env.find('\0' + display + '\0') != std::string::npos && ProcessRuns(pid))
            helpers.push_back(pid);
    }
    return helpers;
}

std::vector<std::string> OpenDescriptors(pid_t pid) {
    std::vector<std::string> targets;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        targets.push_back(std::filesystem::read_symlink(entry.path(), error).string());
    return targets;
}

bool ProcessRuns(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself contain ")", so the last one counts: in "42 (a) b) Z 1"
    // it is at 8 and the state at 10. An ended process gives no text, hence false.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

void EndProcess(pid_t pid) {
    // ClipboardServer's 0 may be passed straight in; kill would take 0 as the test's own process
    // group.
    if (pid > 0 && ProcessRuns(pid)) kill(pid, SIGTERM);
}

}  // namespace e2e
