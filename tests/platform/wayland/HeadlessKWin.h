// A private headless KWin for the Wayland backend's tests (its virtual backend, one output)
// with a session bus of its own, which the programs started on it share: what a user would
// see comes back through KWin's own screenshot service (ScreenShot2), input goes in through
// the tests' client and KWin's fake input. KWin runs from a plain copy of its binary: the
// installed one carries a file capability that a container without it cannot grant. Its
// screenshot service and fake input answer without asking (the tests' permission switches).
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "tests/platform/wayland/HeadlessSway.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tests::wayland {

class CHeadlessKWin {
public:
    // outputs outputs of width x height logical pixels at scale each, side by side.
    explicit CHeadlessKWin(int width = 640, int height = 480, int scale = 1, int outputs = 1);
    ~CHeadlessKWin();
    CHeadlessKWin(const CHeadlessKWin&) = delete;
    CHeadlessKWin& operator=(const CHeadlessKWin&) = delete;

    // False (and Error() says why) when KWin or its bus did not start, or KWin did not
    // offer its screenshot service.
    bool Started() const { return m_bStarted; }
    const std::string& Error() const { return m_error; }
    const std::string& DisplayPath() const { return m_displayPath; }
    const std::string& RuntimeDir() const { return m_runtimeDir; }
    // The bus KWin and the programs started here share (the test's own connection to it).
    GDBusConnection* Bus() const { return m_pBus; }
    // WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS of this session.
    std::map<std::string, std::string> Environment() const;

    // As CHeadlessSway's: a program run or started in this session.
    std::string Run(const std::vector<std::string>& argv, int* status = nullptr,
                    int timeoutMs = 10000) const;
    CChild Start(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& extra = {}) const;
    // Output number output at scale, as the display settings set it (kscreen-doctor over
    // KWin's output management); true once KWin announces that scale to its clients. The
    // output keeps its pixels: its logical size shrinks.
    bool SetOutputScale(int output, int scale);
    // Output number output's pixels as KWin's screenshot service gives them (cursor left
    // out); empty when it gave none.
    Picture Screenshot(int output = 0) const;

private:
    bool Launch(int width, int height, int scale, int outputs);
    std::string m_dir;
    std::string m_runtimeDir;
    std::string m_displayPath;
    std::string m_busAddress;
    std::vector<std::string> m_outputNames;  // as the compositor announced them
    pid_t m_busPid = -1;
    pid_t m_kwinPid = -1;
    GDBusConnection* m_pBus = nullptr;
    bool m_bStarted = false;
    std::string m_error;
};

}  // namespace tests::wayland
