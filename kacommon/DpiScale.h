// The display scale every window sizes its pictures, fonts and margins by. Computed once
// at start-up, before any window exists, and never changed while the program runs.
#pragma once

// At least 1.0.
extern double g_dDpiScale;

// n when the scale is 1.0; otherwise n * scale rounded, a fraction counting as a half
// only above 0.50001 (so 37.5 stays 37).
int ScaleByDpi(int n);
double ScaleByDpiF(double x);

// The scale rule: the desktop's DPI / 96, or the physical density of the primary display
// when that is larger (6 pixels per millimetre counting as 1.0, at most 4.0; widths of
// 100 mm or less are not believed). dpi 0 means unknown.
double ComputeDpiScale(double dpi, int screenWidth, int widthMm);

// Sets g_dDpiScale from what the display reports. Needs the screen resolution first
// (CEnvironmentMonitor::GetSystemResolution(true)).
void InitDpiScale();
