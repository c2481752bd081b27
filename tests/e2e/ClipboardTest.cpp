// The clipboard as other programs see it: what was copied can still be pasted after the
// program has ended, whether a clipboard manager took it or our helper serves it.
#include <X11/Xatom.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "TestDesktop.h"

extern char** environ;

namespace e2e {
namespace {

const std::string kDemo = CLIPBOARD_DEMO_BINARY;
const std::string kManager = TEST_CLIPBOARD_MANAGER_BINARY;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a command on the desktop and returns what it printed; status gets its exit code.
std::string Output(const TestDesktop& desktop, const std::vector<std::string>& argv,
                   int* status = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::vector<std::string> env = {"DISPLAY=" + desktop.DisplayName()};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    std::vector<char*> args, envp;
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
    close(fds[1]);
    std::string out;
    char buffer[65536];
    for (ssize_t n; rc == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(fds[0]);
    int wstatus = 0;
    if (rc == 0) waitpid(pid, &wstatus, 0);
    if (status) *status = rc == 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return out;
}

std::string Paste(const TestDesktop& desktop, const char* target) {
    return Output(desktop, {"xclip", "-selection", "clipboard", "-t", target, "-o"});
}

// The process serving the clipboard, from its window's _NET_WM_PID; 0 when none.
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
        if (n == 1) pid = pid_t(*reinterpret_cast<long*>(data));
        XFree(data);
    }
    return pid;
}

// Alive and not a zombie waiting for a parent that will never reap it.
bool ProcessRuns(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

void EndProcess(pid_t pid) {
    if (pid > 0 && ProcessRuns(pid)) kill(pid, SIGTERM);
}

// Copies a picture with the demo, which ends at once; returns the PNG it copied.
std::string CopyPicture(TestDesktop& desktop, int width, int height, int noise, const char* name) {
    const std::string file = desktop.TempDir() + "/" + name;
    Process demo = desktop.StartCommand(
        {kDemo, "png", std::to_string(width), std::to_string(height), std::to_string(noise), file});
    int code = -1;
    EXPECT_TRUE(demo.WaitExit(15000, &code));
    EXPECT_EQ(code, 0) << demo.Stderr();
    return ReadFile(file);
}

TEST(Clipboard, ACopiedPictureCanBePastedAfterTheProgramHasEnded) {
    TestDesktop desktop(640, 480, false);
    const std::string png = CopyPicture(desktop, 300, 200, 5, "copied.png");
    ASSERT_GT(png.size(), 100u);

    const std::string targets = Paste(desktop, "TARGETS");
    for (const char* t : {"TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "image/png"})
        EXPECT_NE(targets.find(t), std::string::npos) << t << " missing in " << targets;
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
    const pid_t helper = ClipboardServer(desktop);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(ProcessRuns(helper));

    // The helper belongs to nobody: it keeps serving long after the program.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
    EXPECT_EQ(ClipboardServer(desktop), helper);
    EndProcess(helper);
}

TEST(Clipboard, ASecondCopyReplacesTheFirstAndTheFirstHelperEnds) {
    TestDesktop desktop(640, 480, false);
    const std::string first = CopyPicture(desktop, 120, 90, 0, "first.png");
    const pid_t firstHelper = ClipboardServer(desktop);
    ASSERT_GT(firstHelper, 0);
    const std::string second = CopyPicture(desktop, 200, 60, 30, "second.png");
    ASSERT_FALSE(first == second);
    EXPECT_TRUE(Paste(desktop, "image/png") == second);
    const pid_t secondHelper = ClipboardServer(desktop);
    EXPECT_NE(secondHelper, firstHelper);
    EXPECT_TRUE(desktop.WaitFor([&] { return !ProcessRuns(firstHelper); }, 5000));
    EndProcess(secondHelper);
}

TEST(Clipboard, AScreenSizedPictureArrivesWholeThroughIncr) {
    TestDesktop desktop(640, 480, false);
    const std::string png = CopyPicture(desktop, 3840, 2160, 20, "large.png");
    ASSERT_GT(png.size(), 256u * 1024) << "must be larger than one request";
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
    EndProcess(ClipboardServer(desktop));
}

TEST(Clipboard, AClipboardManagerTakesTheDataAndNoHelperIsStarted) {
    TestDesktop desktop(640, 480, false);
    const std::string saved = desktop.TempDir() + "/manager-saved.png";
    Process manager = desktop.StartCommand({kManager, saved});
    Display* dpy = desktop.Dpy();
    ASSERT_TRUE(desktop.WaitFor([&] {
        return XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD_MANAGER", False)) != None;
    }));
    const std::string png = CopyPicture(desktop, 300, 200, 5, "managed.png");
    EXPECT_TRUE(ReadFile(saved) == png) << "the manager got the picture through MULTIPLE";
    // The manager serves it now; our program started nobody.
    const Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False));
    EXPECT_NE(owner, None);
    EXPECT_EQ(ClipboardServer(desktop), 0) << "the manager's window carries no pid of ours";
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
}

TEST(Clipboard, CopiedTextIsOfferedAsUtf8AndLatin1) {
    TestDesktop desktop(640, 480, false);
    const std::string text = "Grüße, 世界";
    Process demo = desktop.StartCommand({kDemo, "text", text});
    ASSERT_TRUE(demo.WaitExit(10000));
    EXPECT_EQ(Paste(desktop, "UTF8_STRING"), text);
    EXPECT_EQ(Paste(desktop, "text/plain;charset=utf-8"), text);
    EXPECT_EQ(Paste(desktop, "STRING"),
              "Gr\xFC\xDF"
              "e, ??");
    EndProcess(ClipboardServer(desktop));
}

TEST(Clipboard, TextIsReadFromAnotherProgram) {
    TestDesktop desktop(640, 480, false);
    int status = -1;
    Output(desktop, {kDemo, "read"}, &status);
    EXPECT_EQ(status, 1) << "nothing to read on an empty clipboard";
    const std::string text = "pasted ‹text›\nsecond line";
    ASSERT_EQ(desktop.RunCommand({"xclip", "-selection", "clipboard", "-i"}, text), 0);
    EXPECT_EQ(Output(desktop, {kDemo, "read"}, &status), text);
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace e2e
