// A text laid out the way DrawTextW lays it out for a format, with every line placed in
// the box. Shared by rendering and measuring. Private to platform/pango.
#pragma once

#include <string>
#include <vector>

#include "platform/TextRaster.h"
#include "platform/pango/GObjectPtr.h"

namespace platform::pango {

// One line, in pixels relative to the box's top-left corner.
struct PlacedLine {
    PangoLayoutLine* line;  // owned by the layout
    int originX;            // where the line's origin (its logical left edge) goes
    int baselineY;
    int top;  // logical extent, top inclusive, bottom exclusive
    int bottom;
    int width;  // logical width
};

class CDrawTextLayout {
public:
    // The box is width x height pixels. Format flags that shape the layout:
    //   DT_SINGLELINE   one line; line feeds do not break it
    //   DT_WORDBREAK    (multi-line) wrap at word boundaries within width; a word longer
    //                   than width is broken between characters (the edit control's way,
    //                   which is also what DrawTextW does when no break point fits)
    //   DT_END_ELLIPSIS (single line) cut at width and end with an ellipsis
    //   DT_CENTER, DT_RIGHT   each line's position: x = (width - line width) / 2 or
    //                   width - line width, truncated toward zero; otherwise x = 0
    //   DT_VCENTER, DT_BOTTOM (single line) the line block at (height - block height) / 2
    //                   or at height - block height; otherwise at the top
    //   DT_EDITCONTROL  a line below the first that ends past height is left out
    //   DT_NOPREFIX     "&" is shown as is; without it "&x" shows x underlined and "&&"
    //                   shows "&"
    //   DT_CALCRECT     measuring: DT_EDITCONTROL leaves no line out
    CDrawTextLayout(const std::wstring& text, const LogFont& font, int width, int height,
                    UINT format);

    bool IsNull() const { return !m_layout; }
    PangoLayout* Layout() const { return m_layout.get(); }
    const std::vector<PlacedLine>& Lines() const { return m_lines; }
    // Widest line and the height from the first line's top to the last line's bottom.
    SIZE BlockSize() const { return m_block; }

private:
    GObjectPtr<PangoLayout> m_layout;
    std::vector<PlacedLine> m_lines;
    SIZE m_block;
};

}  // namespace platform::pango
