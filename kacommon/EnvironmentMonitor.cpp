#include "kacommon/EnvironmentMonitor.h"

#include "platform/Screen.h"

int g_nScreenWidth = 0;
int g_nScreenHeight = 0;

namespace CEnvironmentMonitor {
namespace {
WindowsVersion s_version = WINVER_FAILED;
int s_nMonitorWidthMm = 0;
std::string s_versionName;
}  // namespace

POINT GetSystemResolution(bool refresh) {
    if (refresh) {
        platform::MonitorInfo primary = platform::GetMonitors().front();
        g_nScreenWidth = RectWidth(primary.rect);
        g_nScreenHeight = RectHeight(primary.rect);
        s_nMonitorWidthMm = primary.widthMm;
    }
    return POINT{g_nScreenWidth, g_nScreenHeight};
}

// There is no Windows version to ask for here: the classification of a system whose
// version call is missing.
WindowsVersion OsVersion() {
    if (s_versionName.empty()) {
        s_version = WINVER_FAILED;
        s_versionName = "faile";
    }
    return s_version;
}

const std::string& OsVersionName() {
    OsVersion();
    return s_versionName;
}

int GetMonitorWidthMm() { return s_nMonitorWidthMm; }

}  // namespace CEnvironmentMonitor
