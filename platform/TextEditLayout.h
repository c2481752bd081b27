// Text laid out as a multi-line edit control shows it: wrapped at the control's width
// with the very line breaking DrawTextW uses for DT_WORDBREAK | DT_EDITCONTROL (so text
// drawn later with that format breaks where the edit showed it), plus what an edit needs
// to move a caret: where each caret position lies, which positions a caret may take (not
// inside a character made of several code points, such as an emoji or a letter with a
// combining accent) and where words begin.
//
// Positions are indices into the text: position i is the gap before character i, and
// text.size() is the end. Pixels are relative to the top-left corner of the first line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/TextRaster.h"

namespace platform {

struct EditTextLine {
    std::size_t start = 0;  // first character
    std::size_t end = 0;    // one past the last character shown, not counting a line feed
    int top = 0;            // logical extent, bottom exclusive
    int bottom = 0;
    int width = 0;  // logical width: where a caret after the line's last character stands
    // The line was broken to fit the width (no line feed ends it): its end is the next
    // line's start.
    bool wrapped = false;
};

struct EditTextLayout {
    // At least one line; a text ending in a line feed has an empty last line.
    std::vector<EditTextLine> lines;
    // For every position 0 ... text.size(): the x pixel of a caret there, within its line.
    std::vector<int> caretX;
    // For every position: a caret may stand there (a grapheme boundary).
    std::vector<bool> caretStop;
    // For every position: a word begins there.
    std::vector<bool> wordStart;
};

// text is laid out in width pixels (at least 1) with font; no prefix processing.
EditTextLayout LayoutEditText(const std::wstring& text, const LogFont& font, int width);

}  // namespace platform
