/*
 * Holds the shared UI fonts and their face name; CreateUiFonts must run before anything measures
 * or draws with them, and DestroyUiFonts empties them again.
 */
#include "ui/UiFonts.h"

#include "ui/UiFont.h"

CFont UiFont2;
CFont UiFont3;
CFont UiFont4;
std::wstring UiFontFace;

void CreateUiFonts(int windowsVersion, double scale) {
    const bool nt5 = windowsVersion == 0;
    UiFontFace = nt5 ? L"宋体" : L"微软雅黑";
    CreateScaledFont(UiFont2, nt5 ? 13 : 18, UiFontFace, scale);
    CreateScaledFont(UiFont3, nt5 ? 14 : 19, UiFontFace, scale);
    CreateScaledFont(UiFont4, nt5 ? 15 : 20, UiFontFace, scale);
}

void DestroyUiFonts() {
    UiFont2.DeleteObject();
    UiFont3.DeleteObject();
    UiFont4.DeleteObject();
    UiFontFace.clear();
}
