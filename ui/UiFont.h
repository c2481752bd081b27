// How the windows make their fonts: the fixed attributes of every UI font, and the growth
// of a font for a high-DPI display.
#pragma once

#include <string>

#include "ui/CFont.h"

// Replaces font's current font, if any. height != 0: the face at that lfHeight (a
// positive height is the cell height in pixels), weight 400 (the GB2312 character set and
// FF_SWISS of the Windows original need no counterpart here). height 0: a copy of the
// default GUI font.
void CreateUiFont(CFont& font, int height, const std::wstring& face);

// The UI fonts' size rule. At a scale of at most 1.0 the font is the face at baseHeight.
// Otherwise the height grows from baseHeight one pixel at a time for as long as the width
// of "永" (U+6C38) plus one pixel still fits in its base width times scale; the last
// height tried is the one kept. Returns the height of the font left attached.
int CreateScaledFont(CFont& font, int baseHeight, const std::wstring& face, double scale);
