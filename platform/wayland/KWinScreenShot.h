// The frozen picture through KWin's own screenshot service (org.kde.KWin.ScreenShot2):
// CaptureScreen gives one output's picture in its own pixels (native-resolution), without
// a prompt, as raw rows written into a pipe whose write end goes with the call. KWin
// answers only a program its installed .desktop file allows
// (X-KDE-DBUS-Restricted-Interfaces); otherwise it refuses, and the caller falls back to
// the desktop portal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/PortalScreenshot.h"

typedef struct _GMainContext GMainContext;
typedef struct _GVariant GVariant;
typedef struct _GVariantBuilder GVariantBuilder;

namespace platform::wayland {

// True when KWin's screenshot service has an owner on bus.
bool HasKWinScreenShot(GDBusConnection* bus);

struct KWinPicture : ServicePicture {
    bool refused = false;  // KWin does not let this program call it
    bool placed = false;   // written straight into its place (pixels stays null)
};

// The outputs' pictures, asked for at once when it is made and read when Read waits for
// them: between the two the program goes on with its own work while KWin takes them.
class CKWinScreenRequest {
public:
    // The outputs KWin names outputNames (as xdg-output names them); timeoutMs counts
    // from now.
    CKWinScreenRequest(GDBusConnection* bus, std::vector<std::string> outputNames, int timeoutMs);
    ~CKWinScreenRequest();
    CKWinScreenRequest(const CKWinScreenRequest&) = delete;
    CKWinScreenRequest& operator=(const CKWinScreenRequest&) = delete;

    const std::vector<std::string>& OutputNames() const { return m_outputNames; }
    // One picture per output, in the same order, once all have come or the time is up.
    // With into, an output's picture of the size of its place (places[i], in into's
    // pixels) is written there row by row as it comes through the pipe (placed); any
    // other is kept whole in its pixels.
    std::vector<KWinPicture> Read(CDib* into = nullptr, const std::vector<RECT>& places = {});

    struct Capture;
    // One capture call's arguments, made from its options (the pipe is index 0 of the
    // call's descriptor list).
    using Arguments = std::function<GVariant*(GVariantBuilder* options)>;
    using Calls = std::vector<Arguments>;
    // Calls of method, each with a pipe of its own.
    CKWinScreenRequest(GDBusConnection* bus, const char* method, const Calls& calls, int timeoutMs);

private:
    std::vector<std::string> m_outputNames;
    int m_nTimeoutMs;
    long long m_nDeadlineUs;
    GMainContext* m_pContext;
    std::vector<std::unique_ptr<Capture>> m_captures;
    bool m_bRead = false;
};

// The outputs KWin names outputNames, one picture each in the same order, asked for at
// once. whileWaiting runs once the requests are on their way, while KWin takes the
// pictures.
std::vector<KWinPicture> CaptureKWinScreens(GDBusConnection* bus,
                                            const std::vector<std::string>& outputNames,
                                            int timeoutMs,
                                            const std::function<void()>& whileWaiting = {});
// One output's.
KWinPicture CaptureKWinScreen(GDBusConnection* bus, const std::string& outputName, int timeoutMs);
// A rectangle of the logical layout, in the pixels of the outputs under it.
KWinPicture CaptureKWinArea(GDBusConnection* bus, const RECT& logical, int timeoutMs);

}  // namespace platform::wayland
