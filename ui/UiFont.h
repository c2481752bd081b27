// How the windows make their fonts: the fixed attributes of every UI font, and the growth
// of a font for a high-DPI display.
#pragma once

#include <string>

#include "ui/CFont.h"

// CreateUiFont(font, height, face) comes with CFont (platform/CFont.h).

// The UI fonts' size rule. At a scale of at most 1.0 the font is the face at baseHeight.
// Otherwise the height grows from baseHeight one pixel at a time for as long as the width
// of "永" (U+6C38) plus one pixel still fits in its base width times scale; the last
// height tried is the one kept. Returns the height of the font left attached.
int CreateScaledFont(CFont& font, int baseHeight, const std::wstring& face, double scale);
