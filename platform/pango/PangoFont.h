// From a logical font (face, height, weight) to a Pango font description. Private to
// platform/pango.
#pragma once

#include "platform/TextRaster.h"
#include "platform/pango/GObjectPtr.h"

namespace platform::pango {

// Families: Windows faces the program names are mapped explicitly, so that the result
// does not rest on fontconfig's guess (which gives DejaVu Sans for "微软雅黑"):
//   "微软雅黑", "Microsoft YaHei", "宋体", "SimSun" -> WenQuanYi Micro Hei, Noto Sans CJK SC
//   "MS Shell Dlg" (the default GUI face) -> DejaVu Sans, then the two CJK faces
//   any other face -> that face, then the two CJK faces (for the Chinese text it meets).
// No Song (Ming) face is among the installed fonts, so "宋体" takes the CJK sans as well.
//
// Size mapping: a negative height -e is an em size of e pixels; a positive height h is a
// cell (ascent + descent of the face's primary font) of h pixels, so the em size is
// h x em / cell of that font; 0 is the default GUI font's size. Weights map one to one
// (CSS and GDI share the scale); 0 (FW_DONTCARE) is normal.
FontDescriptionPtr CreateFontDescription(const LogFont& font);

}  // namespace platform::pango
