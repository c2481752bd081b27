// A private headless gnome-shell for the Wayland backend's tests: virtual monitors side by
// side (their sizes in logical pixels, scale 1), its own system bus (the shell needs one
// for logind, which it does without) and session bus (the desktop portal with its GNOME
// back end, the permission store, dconf), PipeWire with WirePlumber for the screen cast
// that the shell's remote desktop needs, and what a user would see on it: pixels through
// the portal's Screenshot, pointer and keys through org.gnome.Mutter.RemoteDesktop. The
// portal's screenshot permission is given before any program asks, the desktop shows a
// known background and no notices, and the shell starts on its desktop, not in the
// Activities overview (a test extension of its own).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/wayland/HeadlessSway.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tests::wayland {

// Polls for what another process makes true (a socket, a bus name, a process gone) until
// timeoutMs has passed; false then.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs);

struct GnomeMonitor {
    int width = 640, height = 480;
};

class CHeadlessGnome {
public:
    explicit CHeadlessGnome(std::vector<GnomeMonitor> monitors = {GnomeMonitor{}});
    ~CHeadlessGnome();
    CHeadlessGnome(const CHeadlessGnome&) = delete;
    CHeadlessGnome& operator=(const CHeadlessGnome&) = delete;

    // False (and Error() says why) when the shell, its buses or its input did not start.
    bool Started() const { return m_bStarted; }
    // The shell itself cannot run here (not installed, or it never offered its display):
    // the tests skip with Error().
    bool Unavailable() const { return m_bUnavailable; }
    const std::string& Error() const { return m_error; }
    // WAYLAND_DISPLAY, XDG_RUNTIME_DIR, the buses, XDG_CURRENT_DESKTOP and HOME of this
    // session; no DISPLAY.
    std::map<std::string, std::string> Environment() const;
    const std::string& Home() const { return m_home; }

    // Runs a program (PATH lookup, no shell) in this session and gives its stdout; a
    // program that does not end within timeoutMs is killed.
    std::string Run(const std::vector<std::string>& argv, int* status = nullptr,
                    int timeoutMs = 10000) const;
    // Starts a program in this session, its stdout and stderr read through the child's
    // ReadLine; extra adds to the environment.
    CChild Start(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& extra = {}) const;

    // The whole screen through the portal, as any program would take it; empty on failure.
    Picture Screenshot() const;

    // Pointer and keys of the remote-desktop session, in the screen's logical pixels.
    bool Move(int x, int y);
    static constexpr int kLeft = 272, kRight = 273;  // evdev button codes
    bool Press(int button = kLeft);
    bool Release(int button = kLeft);
    bool KeyDown(std::uint32_t keysym);  // an X keysym, held until KeyUp
    bool KeyUp(std::uint32_t keysym);
    bool Key(std::uint32_t keysym) { return KeyDown(keysym) && KeyUp(keysym); }

private:
    bool Launch(const std::vector<GnomeMonitor>& monitors);
    // Started in this session, its output in the named log of the test's folder.
    pid_t Spawn(const std::vector<std::string>& argv, const std::string& logName);
    bool WaitForSocket(const std::string& path);
    bool StartRemoteDesktop();
    // A method of the remote-desktop session; parameters is a floating GVariant.
    bool Notify(const char* method, void* parameters);

    std::string m_dir, m_runtimeDir, m_home, m_display;
    std::vector<pid_t> m_pids;  // started in this order, ended in the other
    GDBusConnection* m_pBus = nullptr;
    std::string m_session, m_stream;
    bool m_bStarted = false;
    bool m_bUnavailable = false;
    std::string m_error;
};

}  // namespace tests::wayland
