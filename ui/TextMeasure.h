// Text measuring for layout: what the windows ask GetTextExtentPointW and DrawTextW with
// DT_CALCRECT. A null or empty font is the default GUI font.
#pragma once

#include <string>

#include "platform/WinTypes.h"
#include "ui/CFont.h"

// Width in pixels of the whole string on one line (0 for an empty one).
int MeasureTextWidth(const std::wstring& text, const CFont* font);

// DrawTextW with DT_CALCRECT added to format: lays the text out from rect's top-left corner
// (wrapping at rect's width when format has DT_WORDBREAK), then sets rect.right and
// rect.bottom to bound it: the widest line and all lines. Returns the text's height.
// The formats in use: DT_NOPREFIX | DT_SINGLELINE, DT_NOPREFIX | DT_WORDBREAK.
int CalcTextRect(RECT& rect, const std::wstring& text, const CFont* font, UINT format);
