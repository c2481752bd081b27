// The one Pango context every layout of the program is made in. Private to platform/pango.
#pragma once

#include <pango/pango.h>

namespace platform::pango {

// Grayscale antialiasing, slight hinting of outlines and unhinted metrics, so that widths
// scale smoothly with the font size and do not depend on where text is drawn; glyph
// positions are rounded to whole pixels, as GDI places them. Language zh-cn, left to
// right. Created on first use and kept for the process; used by the text warm-up's thread
// first, and after it has ended by the user-interface thread only.
PangoContext* SharedContext();

}  // namespace platform::pango
