// A private X display for end-to-end tests: Xvfb (optionally with openbox), the program
// started on it as a user would start it, and what a user would see: windows, pixels,
// files. Input goes through XTest, as from a real keyboard and mouse.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// One run of the program (or of any command) on the test display.
class Process {
public:
    Process() = default;
    Process(pid_t pid, std::string stderrPath) : m_pid(pid), m_stderrPath(std::move(stderrPath)) {}
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();  // kills what still runs

    pid_t Pid() const { return m_pid; }
    // True when it ended within timeoutMs (stretched for loaded machines, as every
    // deadline here); exitCode gets its status (-signal when killed).
    bool WaitExit(int timeoutMs, int* exitCode = nullptr);
    bool Running();
    std::string Stderr() const;

private:
    pid_t m_pid = -1;
    std::string m_stderrPath;
    bool m_ended = false;
};

// A process stopped (SIGSTOP) until the object goes, and 10 s at most, so that a test
// which fails meanwhile never leaves the display waiting for it. A window manager or a
// compositor stopped so stands for one that is slow to get to what it has been sent.
class StoppedProcess {
public:
    // idleOnDisplay (a display name): only once it waits for events (in poll, select or
    // epoll_wait) and that display still answers another client. Stopped in the middle of
    // its work it may hold the server grabbed, and the whole display would stop; the wait
    // for the reply to a request inside its grab is a poll too, so the display is asked.
    explicit StoppedProcess(pid_t pid, const std::string& idleOnDisplay = {});
    ~StoppedProcess();
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;
    std::chrono::steady_clock::time_point Since() const { return m_since; }

private:
    pid_t m_pid;
    std::chrono::steady_clock::time_point m_since;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bDone = false;
    std::thread m_watchdog;
};

struct POINT {
    int x = 0, y = 0;
};

struct RunOptions {
    std::vector<std::string> args;             // after the program path
    std::map<std::string, std::string> env;    // added to or replacing the test's own
    std::string workingDirectory;              // empty: a fresh temporary folder
};

class TestDesktop {
public:
    // depth: bits per pixel of the screen (16 and 30 for desktops that are not 24-bit).
    explicit TestDesktop(int width = 1280, int height = 800, bool windowManager = true,
                         int depth = 24);
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    Display* Dpy() const { return m_display; }
    const std::string& DisplayName() const { return m_displayName; }
    // A scratch folder of this test, removed afterwards.
    const std::string& TempDir() const { return m_tempDir; }

    // Starts the program under test; XDG_CONFIG_HOME points into TempDir unless given.
    Process Start(const RunOptions& options);
    // Any command on this display (xrdb, for one), waited for.
    int RunCommand(const std::vector<std::string>& argv, const std::string& input = "");

    // Any command on this display, left running.
    Process StartCommand(const std::vector<std::string>& argv);
    // picom on this display, once it owns the compositor selection; and its end, once it
    // has let go of it.
    Process StartCompositor();
    void StopCompositor(Process& compositor);

    // A top-level window (a direct child of the root) with this _NET_WM_NAME, or None.
    Window FindWindowTitled(const std::string& title);
    // The window of this title anywhere in the tree (a managed client sits inside its
    // frame), mapped or not; None when there is none.
    Window FindClientTitled(const std::string& title);
    // The window's _NET_WM_NAME; empty when it has none.
    std::string TitleOf(Window window);
    bool IsShown(Window window);
    // Polls until the predicate holds or timeoutMs passes (stretched for loaded machines).
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Waits until another client (the program) holds both the pointer and the keyboard
    // grabbed; false on time-out. It asks without taking either grab itself.
    bool WaitForInputGrab(int timeoutMs = 5000);
    // Waits until a window of this title is mapped; None on time-out.
    Window WaitForViewable(const std::string& title, int timeoutMs = 5000);

    // A client window of this title, also inside a window manager's frame; waits until
    // one is viewable. None on time-out.
    Window WaitForClientTitled(const std::string& title, int timeoutMs = 5000);
    POINT RootPosition(Window window);

    // The screen's pixels, 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> GrabScreen();
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // An override-redirect window filled by the server with one colour: screen content
    // that never depends on another program's repainting.
    Window CreateColourWindow(int x, int y, int w, int h, unsigned long rgb);
    void SetColour(Window window, unsigned long rgb);
    // The same, managed by the window manager at the position given.
    Window CreateManagedColourWindow(int x, int y, int w, int h, unsigned long rgb);

    // Key codes without keysyms, highest first: remapping one disturbs no real key.
    std::vector<KeyCode> SpareKeyCodes();
    void PressKey(const char* keysymName);
    // Types each character on its unshifted key, or else as a key of its own Unicode
    // keysym mapped onto a spare key code (as xdotool types), so any text can be typed;
    // "\n" is Return.
    void TypeText(const std::u32string& text);
    // The key with this keysym name pressed while the modifier's key (a keysym name:
    // "Control_L", "Shift_L") is held.
    void PressKeyWith(const char* modifierName, const char* keysymName);
    void Click(int x, int y, unsigned button);
    void Press(int x, int y, unsigned button);
    void Release(unsigned button);
    void MovePointer(int x, int y);
    void SendProgramMessage(Window window, long message, long wParam, long lParam);

    // The window manager's process (to stall it with SIGSTOP); -1 without one.
    pid_t WindowManagerPid() const { return m_windowManager; }
    // Returns once the window manager has handled everything that reached it before the
    // call: it answers a request for a window's frame extents in its turn. False when it
    // did not answer within timeoutMs.
    bool SyncWithWindowManager(int timeoutMs = 10000);
    // The input focus is on window or on a window inside it.
    bool HasFocusWithin(Window window);
    // The window window is a dialog of (WM_TRANSIENT_FOR), or None.
    Window TransientFor(Window window);

private:
    int m_width, m_height;
    std::string m_displayName;
    std::string m_tempDir;
    Display* m_display = nullptr;
    pid_t m_xvfb = -1;
    pid_t m_windowManager = -1;
    std::map<KeySym, KeyCode> m_typedKeyCodes;  // what TypeText mapped onto spare codes
};

// The program's built executable.
std::string ProgramPath();

}  // namespace e2e
