#include "platform/pango/DrawTextLayout.h"

#include <algorithm>

#include "platform/WideUtf8.h"
#include "platform/pango/PangoContext.h"
#include "platform/pango/PangoFont.h"

namespace platform::pango {
namespace {

// The text DrawTextW shows for a string with mnemonic prefixes: "&&" becomes "&", "&x"
// becomes an underlined x, a trailing lone "&" is dropped. underlined receives indices
// into the result.
std::wstring StripPrefixes(const std::wstring& text, std::vector<std::size_t>& underlined) {
    std::wstring shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') {
            shown += text[i];
            continue;
        }
        if (++i == text.size()) break;
        if (text[i] != L'&') underlined.push_back(shown.size());
        shown += text[i];
    }
    return shown;
}

// Character attributes: underlined mnemonics, and no hyphen where a word is broken
// (Pango adds one by default; DrawTextW does not).
void SetAttributes(PangoLayout* layout, const std::wstring& shown,
                   const std::vector<std::size_t>& underlinedIndices) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    for (std::size_t index : underlinedIndices) {
        PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        // Byte offsets of the character in the UTF-8 text.
        underline->start_index = guint(WideToUtf8(shown.substr(0, index)).size());
        underline->end_index = guint(WideToUtf8(shown.substr(0, index + 1)).size());
        pango_attr_list_insert(attributes, underline);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

int RoundPixels(int pangoUnits) {
    return PANGO_PIXELS(pangoUnits);
}

// Text, font and line breaking of the layout for format in a box width pixels wide.
void Configure(PangoLayout* layout, const std::wstring& text, const LogFont& font, int width,
               UINT format) {
    std::vector<std::size_t> underlined;
    const std::wstring shown = (format & DT_NOPREFIX) ? text : StripPrefixes(text, underlined);
    pango_layout_set_text(layout, WideToUtf8(shown).c_str(), -1);
    SetAttributes(layout, shown, underlined);

    FontDescriptionPtr description = CreateFontDescription(font);
    pango_layout_set_font_description(layout, description.get());
    // Lines are placed by hand; Pango only breaks them.
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);

    const int wrapWidth = std::max(width, 1) * PANGO_SCALE;
    if (format & DT_SINGLELINE) {
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        if (format & DT_END_ELLIPSIS) {
            pango_layout_set_width(layout, wrapWidth);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
    } else if (format & DT_WORDBREAK) {
        pango_layout_set_width(layout, wrapWidth);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
}

}  // namespace

CDrawTextLayout::CDrawTextLayout(const std::wstring& text, const LogFont& font, int width,
                                 int height, UINT format)
    : m_layout(pango_layout_new(SharedContext())), m_block{} {
    if (!m_layout) return;
    Configure(m_layout.get(), text, font, width, format);

    // Each line at its horizontal place, in the layout's vertical coordinates.
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout.get());
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const int left = RoundPixels(logical.x);
        const int lineWidth = RoundPixels(logical.x + logical.width) - left;
        int x = 0;
        if (format & DT_CENTER)
            x = (width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = width - lineWidth;
        m_lines.push_back(PlacedLine{pango_layout_iter_get_line_readonly(iter), x - left,
                                     RoundPixels(pango_layout_iter_get_baseline(iter)),
                                     RoundPixels(logical.y),
                                     RoundPixels(logical.y + logical.height), lineWidth});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    for (const PlacedLine& line : m_lines) m_block.cx = std::max(m_block.cx, line.width);
    m_block.cy = m_lines.back().bottom - m_lines.front().top;

    // The block's top at the box's top, or centred or at the bottom for a single line.
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    int shift = -m_lines.front().top;
    if (singleLine && (format & DT_VCENTER))
        shift += (height - m_block.cy) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        shift += height - m_block.cy;
    for (PlacedLine& line : m_lines) {
        line.baselineY += shift;
        line.top += shift;
        line.bottom += shift;
    }
    if ((format & DT_EDITCONTROL) && !(format & DT_CALCRECT)) {
        auto partial =
            std::find_if(m_lines.begin() + 1, m_lines.end(),
                         [height](const PlacedLine& line) { return line.bottom > height; });
        m_lines.erase(partial, m_lines.end());
    }
}

}  // namespace platform::pango
