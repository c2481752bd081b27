// A private headless sway for the Wayland backend's tests (pixman renderer, no input
// devices), with the outputs a test asks for, and what a user would see on it: pixels
// through grim, pointer input through the tests' own virtual pointer, keys through wtype.
// sway refuses to run as root, so when the tests run as root it runs as the unprivileged
// user "nobody", in a runtime folder of its own (mode 0700) that root can still reach.
// A sway may also run nested in another as its client (wlroots' wayland backend): each of
// its outputs is then a window of the outer one, and closing that window unplugs the
// output, as pulling a monitor's cable does (sway 1.7's headless outputs can be neither
// unplugged nor disabled).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Dib.h"
#include "platform/WinTypes.h"

namespace tests::wayland {

struct SwayOutput {
    int width = 640, height = 480;  // the mode, in the output's own pixels
    int scale = 1;
    int x = 0, y = 0;               // logical position
};

// A picture read back from the compositor: rows of 0xAARRGGBB, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// The pixels of a picture the program's own code took (a portal or KWin screenshot).
Picture PictureOf(const platform::CDib& dib);

// A child process of the test with pipes to its stdin and stdout.
class CChild {
public:
    CChild() = default;
    CChild(pid_t pid, int in, int out) : m_pid(pid), m_nIn(in), m_nOut(out) {}
    CChild(CChild&& other) noexcept;
    CChild& operator=(CChild&& other) noexcept;
    ~CChild();  // ends it (SIGTERM, then SIGKILL) when it still runs

    pid_t Pid() const { return m_pid; }
    bool Send(const std::string& line);
    // The next line of its stdout, waited for at most timeoutMs; false at its end or on
    // time-out.
    bool ReadLine(std::string& line, int timeoutMs);
    // True when it ended within timeoutMs; status gets its exit status (-signal).
    bool WaitExit(int timeoutMs, int* status = nullptr);

private:
    void Close();
    pid_t m_pid = -1;
    int m_nIn = -1, m_nOut = -1;
    std::string m_buffer;
    bool m_bEnded = false;
    int m_nStatus = 0;
};

// Waits for a condition that another process makes true (a socket appearing), looking
// again every few milliseconds until timeoutMs has passed; false then.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);
// The test's own environment (with inherit) and extra, where an empty value takes a
// variable out; as KEY=VALUE lines for exec.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra,
                                           bool inherit);
// fork and exec argv (PATH lookup) with env; the child's stdin, stdout and stderr on the
// given fds (-1: /dev/null). asUser set: the child drops to that user and group first.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int stdinFd,
            int stdoutFd, int stderrFd, uid_t asUser = uid_t(-1), gid_t asGroup = gid_t(-1));

// Runs a program with the test's environment and env added (PATH lookup, no shell) and
// gives its stdout; status gets the exit status; one that does not end within timeoutMs is
// killed.
std::string RunWith(const std::map<std::string, std::string>& env,
                    const std::vector<std::string>& argv, int* status = nullptr,
                    int timeoutMs = 10000);
// Starts a program with the test's environment and env added, talking to it through pipes.
CChild StartWith(const std::map<std::string, std::string>& env,
                 const std::vector<std::string>& argv);

class CHeadlessSway {
public:
    // extraConfig: more lines for sway's configuration (input settings, for one).
    // With outer, this sway runs nested in that one (which must outlive it).
    explicit CHeadlessSway(std::vector<SwayOutput> outputs = {SwayOutput{}},
                           const std::string& extraConfig = {},
                           const CHeadlessSway* outer = nullptr);
    ~CHeadlessSway();
    CHeadlessSway(const CHeadlessSway&) = delete;
    CHeadlessSway& operator=(const CHeadlessSway&) = delete;

    // False (and Error() says why) when sway did not start with every output.
    bool Started() const { return m_bStarted; }
    const std::string& Error() const { return m_error; }
    // An absolute WAYLAND_DISPLAY, so clients need no runtime folder of their own.
    const std::string& DisplayPath() const { return m_displayPath; }
    const std::string& RuntimeDir() const { return m_runtimeDir; }
    // WAYLAND_DISPLAY, XDG_RUNTIME_DIR and SWAYSOCK of this compositor.
    std::map<std::string, std::string> Environment() const;

    // Runs a program (PATH lookup, no shell) on this compositor and gives its stdout.
    // status gets the exit status; a program that does not end within timeoutMs is killed.
    std::string Run(const std::vector<std::string>& argv, int* status = nullptr,
                    int timeoutMs = 10000) const;
    // Starts a program on this compositor, talking to it through pipes; extra adds to
    // the environment (an empty value takes the variable out).
    CChild Start(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& extra = {}) const;
    // swaymsg with these arguments; its stdout.
    std::string Msg(const std::vector<std::string>& args, int* status = nullptr) const;
    // The named output's pixels (all outputs when empty), as `grim -t ppm` gives them.
    Picture Grim(const std::string& output = {}) const;
    // Ends the compositor (SIGTERM, then SIGKILL), as a session ends.
    void End();
    // The name of the output made index-th (from 0): HEADLESS-1 ..., nested WL-1 ...
    std::string OutputName(int index) const;
    // Nested only: the named output unplugged (its window in the outer sway closed); true
    // once this sway no longer has it.
    bool Unplug(const std::string& output) const;

private:
    bool Launch(const std::vector<SwayOutput>& outputs, const std::string& extraConfig);
    const CHeadlessSway* m_pOuter = nullptr;
    std::string m_dir;          // the test's folder: config, log, runtime folder
    std::string m_runtimeDir;
    std::string m_displayPath;
    std::string m_swaySock;
    pid_t m_pid = -1;
    bool m_bStarted = false;
    std::string m_error;
};

// The tests' virtual pointer and keyboard (and, with pattern, the known picture on every
// output), through the program WlTestClient.
class CTestPointer {
public:
    CTestPointer(const CHeadlessSway& sway, bool pattern);
    // The client already started (WL_TEST_CLIENT_BINARY, with --pattern or not) on another
    // compositor.
    explicit CTestPointer(CChild client);
    bool Ready() const { return m_bReady; }
    bool Move(int x, int y);  // logical layout coordinates
    bool Press(int button = 272);
    bool Release(int button = 272);
    // A key of the client's own keyboard (evdev code), held down until KeyUp.
    bool KeyDown(int key);
    bool KeyUp(int key);
    // A toplevel window of one colour (app_id "tessel-test-window"), on screen once this
    // returns.
    bool ShowWindow() { return Command("window"); }
    // Of width x height where the compositor leaves the size to the client.
    bool ShowWindow(int width, int height) {
        return Command("window " + std::to_string(width) + " " + std::to_string(height));
    }
    // A toplevel window (app_id "tessel-test-picture") of width x height showing the pixels
    // of picture (0xXXRRGGBB, rows top first); on screen once this returns, where the
    // compositor puts it.
    bool ShowPicture(const std::string& picture, int width, int height) {
        return Command("picture " + picture + " " + std::to_string(width) + " " +
                       std::to_string(height));
    }
    // The layout's bounds, over which Move places the pointer, after an output came or went.
    bool SetBounds(const RECT& bounds) {
        return Command("bounds " + std::to_string(bounds.left) + " " + std::to_string(bounds.top) +
                       " " + std::to_string(bounds.right) + " " + std::to_string(bounds.bottom));
    }
    // The last window shown asks to be minimised.
    bool MinimiseWindow() { return Command("minimize"); }
    pid_t Pid() const { return m_child.Pid(); }
    // (With the pattern) a green 50 x 50 block at (300, 300) of the first output.
    bool Mark() { return Command("mark"); }
    static constexpr std::uint32_t kMarkColour = 0xFF20C020;

private:
    bool Command(const std::string& line);
    CChild m_child;
    bool m_bReady = false;
};

}  // namespace tests::wayland
