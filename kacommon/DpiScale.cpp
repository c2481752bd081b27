#include "kacommon/DpiScale.h"

#include <algorithm>

#include "kacommon/EnvironmentMonitor.h"
#include "platform/Screen.h"

double g_dDpiScale = 1.0;

int ScaleByDpi(int n) {
    if (g_dDpiScale <= 1.0) return n;
    double v = n * g_dDpiScale;
    int i = static_cast<int>(v);
    return v - i > 0.50001 ? i + 1 : i;
}

double ScaleByDpiF(double x) { return g_dDpiScale <= 1.0 ? x : x * g_dDpiScale; }

double ComputeDpiScale(double dpi, int screenWidth, int widthMm) {
    double dpiScale = static_cast<unsigned>(dpi) / 96.0;
    if (dpiScale < 1.000001) dpiScale = 1.0;
    double physScale = 0;
    if (widthMm > 100) physScale = std::min(4.0, screenWidth / (widthMm * 6.0));
    return std::max(dpiScale, physScale);
}

void InitDpiScale() {
    // The desktop's Xft.dpi stands for the monitor's effective DPI; the primary output's
    // millimetres for the EDID width the physical rule reads.
    double dpi = platform::GetDesktopDpi();
    g_dDpiScale = ComputeDpiScale(dpi > 0 ? dpi : 96.0, g_nScreenWidth,
                                  CEnvironmentMonitor::GetMonitorWidthMm());
}
