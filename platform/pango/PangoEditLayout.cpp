// platform/TextEditLayout.h on Pango: the lines come from the same CDrawTextLayout that
// renders DrawTextW's formats, the caret positions and boundaries from Pango's character
// attributes (UAX #29 grapheme clusters and words).
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/TextEditLayout.h"
#include "platform/pango/DrawTextLayout.h"

namespace platform {

EditTextLayout LayoutEditText(const std::wstring& text, const LogFont& font, int width) {
    EditTextLayout result;
    const std::size_t n = text.size();
    result.caretX.assign(n + 1, 0);
    result.caretStop.assign(n + 1, true);
    result.wordStart.assign(n + 1, false);
    result.wordStart[0] = true;

    // Byte offset of every position in the UTF-8 text Pango holds (each character is one
    // code point, of one to four bytes; WideToUtf8 writes U+FFFD, three bytes, for what is
    // not a code point).
    std::vector<int> byteOf(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<char32_t>(text[i]);
        const bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        byteOf[i + 1] = byteOf[i] + (!valid        ? 3
                                     : c < 0x80    ? 1
                                     : c < 0x800   ? 2
                                     : c < 0x10000 ? 3
                                                   : 4);
    }
    const auto positionOf = [&byteOf](int byte) {
        return std::size_t(std::lower_bound(byteOf.begin(), byteOf.end(), byte) - byteOf.begin());
    };

    const UINT format = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_CALCRECT;
    const pango::CDrawTextLayout layout(text, font, std::max(width, 1), 0, format);
    if (layout.IsNull()) {
        result.lines.push_back(EditTextLine{0, n, 0, std::max(font.height, 1)});
        return result;
    }

    const std::vector<pango::PlacedLine>& placed = layout.Lines();
    for (const pango::PlacedLine& line : placed) {
        EditTextLine edit;
        edit.start = positionOf(line.line->start_index);
        edit.end = positionOf(line.line->start_index + line.line->length);
        edit.top = line.top;
        edit.bottom = line.bottom;
        edit.width = line.width;
        result.lines.push_back(edit);
    }

    // Caret places cluster by cluster (asking Pango position by position costs time in
    // the square of the text's length); the characters of a cluster of several share its
    // width evenly.
    PangoLayoutIter* iter = pango_layout_get_iter(layout.Layout());
    std::size_t k = 0;
    do {
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        while (k < placed.size() && placed[k].line != line) ++k;
        if (k == placed.size()) break;
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
        const std::size_t first = positionOf(pango_layout_iter_get_index(iter));
        // The cluster ends where the next one on the line starts, or at the line's end.
        std::size_t last = result.lines[k].end;
        PangoLayoutIter* next = pango_layout_iter_copy(iter);
        if (pango_layout_iter_next_cluster(next) &&
            pango_layout_iter_get_line_readonly(next) == line)
            last = std::max(first, positionOf(pango_layout_iter_get_index(next)));
        pango_layout_iter_free(next);
        const std::size_t count = last - first;
        for (std::size_t p = first; p < last && p <= n; ++p)
            result.caretX[p] =
                PANGO_PIXELS(logical.x + int(logical.width * double(p - first) / double(count))) +
                placed[k].originX;
    } while (pango_layout_iter_next_cluster(iter));
    pango_layout_iter_free(iter);

    // A line feed ends the line it is on without being part of what the line shows.
    for (std::size_t j = 0; j < result.lines.size(); ++j) {
        EditTextLine& line = result.lines[j];
        if (line.end > line.start && text[line.end - 1] == L'\n') --line.end;
        line.wrapped = j + 1 < result.lines.size() && result.lines[j + 1].start == line.end;
        if (!line.wrapped && line.end <= n) result.caretX[line.end] = line.width;
    }

    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout.Layout(), &count);
    for (std::size_t i = 0; i <= n && int(i) < count; ++i) {
        result.caretStop[i] = attrs[i].is_cursor_position;
        result.wordStart[i] = attrs[i].is_word_start;
    }
    result.caretStop[0] = result.caretStop[n] = true;
    return result;
}

}  // namespace platform
