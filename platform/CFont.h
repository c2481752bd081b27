// CFont: a font object as the windows and the text tool keep one. It holds a logical font
// once one is attached, and nothing before; functions that take a CFont pointer treat a
// null pointer and an empty font alike, as the default GUI font.
#pragma once

#include <optional>
#include <string>

#include "platform/TextRaster.h"

class CFont {
public:
    bool IsNull() const { return !m_font; }
    void Attach(const platform::LogFont& font) { m_font = font; }
    void DeleteObject() { m_font.reset(); }
    // The logical font; the default GUI font while empty.
    platform::LogFont GetLogFont() const { return m_font.value_or(platform::DefaultGuiFont()); }
    // lfHeight of the attached font: the cell height in pixels for the fonts the program
    // creates; 0 while empty.
    int GetHeight() const { return m_font ? m_font->height : 0; }

private:
    std::optional<platform::LogFont> m_font;
};

// The logical font a text call uses for font: the default GUI font for null or empty.
inline platform::LogFont LogFontOf(const CFont* font) {
    return font ? font->GetLogFont() : platform::DefaultGuiFont();
}

// Replaces font's current font, if any. height != 0: the face at that lfHeight (a
// positive height is the cell height in pixels), weight 400 (the GB2312 character set and
// FF_SWISS of the Windows original need no counterpart here). height 0: a copy of the
// default GUI font.
inline void CreateUiFont(CFont& font, int height, const std::wstring& face) {
    font.DeleteObject();
    font.Attach(height != 0 ? platform::LogFont{height, FW_NORMAL, face}
                            : platform::DefaultGuiFont());
}
