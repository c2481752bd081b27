// The program's UI fonts, made once at start-up before any window and kept to the end.
// Each font's height after the DPI growth of CreateScaledFont is its GetHeight():
//   UiFont2  base 18 (13 on NT 5.x)  label fonts' height; draws the overlay's size label
//   UiFont3  base 19 (14)            draws the toast and dialog texts
//   UiFont4  base 20 (15)            base of the text tool's font sizes
// UiFontFace is "微软雅黑", or "宋体" on NT 5.x (WindowsVersion 0).
#pragma once

#include <string>

#include "ui/CFont.h"

extern CFont UiFont2;
extern CFont UiFont3;
extern CFont UiFont4;
extern std::wstring UiFontFace;

// windowsVersion: the WindowsVersion classification (0 for Windows 2000, XP and Server
// 2003); scale: the DPI scale factor.
void CreateUiFonts(int windowsVersion, double scale);
void DestroyUiFonts();
