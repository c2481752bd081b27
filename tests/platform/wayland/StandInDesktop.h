// A private session bus (GTestDBus) with the tests' own stand-ins for the desktop's
// screenshot services, served from a thread of their own: the desktop portal's Screenshot
// (answering with a PNG file, or never) and KWin's ScreenShot2 (a known picture per output,
// or a refusal as for a program KWin does not allow).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dib.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GTestDBus GTestDBus;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace platform::wayland {

// The known pixel of picture index at (x, y).
inline std::uint32_t StandInPixel(int index, int x, int y) {
    return 0xFF000000u | std::uint32_t(index + 1) << 16 | std::uint32_t(x & 0xFF) << 8 |
           std::uint32_t(y & 0xFF);
}

class CStandInDesktop {
public:
    enum class Portal { Absent, Answers, Silent };
    enum class KWin { Absent, Answers, Refuses };
    struct Picture {
        int index, width, height;  // its pixels are StandInPixel(index, x, y)
    };

    // Pictures: the portal's desktop picture; KWin's, by output name.
    CStandInDesktop(Portal portal, KWin kwin, Picture desktop = {0, 0, 0},
                    std::map<std::string, Picture> outputs = {});
    ~CStandInDesktop();

    // The program's side of the bus.
    GDBusConnection* Client() const { return m_pClient; }
    // The files the portal has written, and whether KWin was asked for native pixels
    // every time.
    std::vector<std::string> PortalFiles();
    bool AskedNativeResolution();
    // How many output pictures KWin was asked for.
    int KWinCaptures();

    // Serves one method call (the thread's own side).
    void OnCall(GDBusConnection* bus, const char* sender, const char* interface, const char* method,
                void* parameters, void* invocation);

private:
    void Register(const char* name, const char* path, const char* xml);

    Portal m_portal;
    KWin m_kwin;
    Picture m_desktop;
    std::map<std::string, Picture> m_outputs;
    std::string m_dir;
    GTestDBus* m_pTestBus = nullptr;
    GDBusConnection* m_pClient = nullptr;
    GDBusConnection* m_pService = nullptr;
    GMainContext* m_pContext = nullptr;
    GMainLoop* m_pLoop = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_files;
    bool m_bNative = true;
    int m_nFiles = 0;
    int m_nCaptures = 0;
};

}  // namespace platform::wayland
