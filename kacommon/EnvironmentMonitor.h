// What the program knows of the system it runs on: the operating-system classification
// and the primary display's resolution and physical width.
#pragma once

#include <string>

#include "platform/WinTypes.h"

// Resolution of the primary display in pixels, stored by GetSystemResolution(true).
extern int g_nScreenWidth;
extern int g_nScreenHeight;

// Classification of the running Windows; on a system without Windows' version call the
// answer is always WINVER_FAILED ("faile").
enum WindowsVersion : int {
    WINVER_2000_XP = 0,
    WINVER_VISTA = 1,
    WINVER_7 = 2,
    WINVER_8 = 3,
    WINVER_8_1 = 4,
    WINVER_10 = 5,
    WINVER_OTHER = 6,
    WINVER_FAILED = 7,
};

namespace CEnvironmentMonitor {

// refresh: read the primary display's size anew and store it; otherwise the stored values.
POINT GetSystemResolution(bool refresh);
WindowsVersion OsVersion();
const std::string& OsVersionName();
// Physical width of the primary display in millimetres, as the last
// GetSystemResolution(true) read it; 0 when it reports none.
int GetMonitorWidthMm();

}  // namespace CEnvironmentMonitor
