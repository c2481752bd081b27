// The frozen picture through KWin's own screenshot service (org.kde.KWin.ScreenShot2):
// CaptureScreen gives one output's picture in its own pixels (native-resolution), without
// a prompt, as raw rows written into a pipe whose write end goes with the call. KWin
// answers only a program its installed .desktop file allows
// (X-KDE-DBUS-Restricted-Interfaces); otherwise it refuses, and the caller falls back to
// the desktop portal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/wayland/PortalScreenshot.h"

namespace platform::wayland {

// True when KWin's screenshot service has an owner on bus.
bool HasKWinScreenShot(GDBusConnection* bus);

struct KWinPicture : ServicePicture {
    bool refused = false;  // KWin does not let this program call it
};

// The outputs KWin names outputNames (as xdg-output names them), one picture each in the
// same order, asked for at once. whileWaiting runs once the requests are on their way,
// while KWin takes the pictures.
std::vector<KWinPicture> CaptureKWinScreens(GDBusConnection* bus,
                                            const std::vector<std::string>& outputNames,
                                            int timeoutMs,
                                            const std::function<void()>& whileWaiting = {});
// One output's.
KWinPicture CaptureKWinScreen(GDBusConnection* bus, const std::string& outputName, int timeoutMs);
// A rectangle of the logical layout, in the pixels of the outputs under it.
KWinPicture CaptureKWinArea(GDBusConnection* bus, const RECT& logical, int timeoutMs);

}  // namespace platform::wayland
