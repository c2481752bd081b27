/*
 * Drops runs of plain spaces that stand between two CJK characters and keeps all other text,
 * including spaces at either end.
 */
#include "recognition/CjkSpaces.h"

bool IsCjkCharacter(wchar_t c) {
    const auto u = static_cast<unsigned long>(c);
    return (u >= 0x2E80 && u <= 0x2FDF) ||  // radicals
           (u >= 0x3000 && u <= 0x303F) ||  // CJK symbols and punctuation
           (u >= 0x3040 && u <= 0x30FF) ||  // kana
           (u >= 0x3100 && u <= 0x312F) ||  // bopomofo
           (u >= 0x3400 && u <= 0x4DBF) ||  // extension A
           (u >= 0x4E00 && u <= 0x9FFF) ||  // unified ideographs
           (u >= 0xAC00 && u <= 0xD7AF) ||  // Hangul syllables
           (u >= 0xF900 && u <= 0xFAFF) ||  // compatibility ideographs
           (u >= 0xFE30 && u <= 0xFE4F) ||  // compatibility forms
           (u >= 0xFF00 && u <= 0xFF60) ||  // full-width forms
           (u >= 0x20000 && u <= 0x3134F);  // supplementary ideographs
}

std::wstring RemoveSpacesBetweenCjk(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Tests the last character kept: once the first space of a run is kept, the rest of the
        // run fails this test and is kept too.
        if (text[i] == L' ' && !out.empty() && IsCjkCharacter(out.back())) {
            std::size_t next = i;
            while (next < text.size() && text[next] == L' ') ++next;
            if (next < text.size() && IsCjkCharacter(text[next])) {
                // The loop's ++i then lands on the character after the run: for spaces at 1 and 2,
                // next is 3 and i becomes 2.
                i = next - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
