// Tesseract puts a space between Chinese characters wherever it sees a gap, as if they
// were words; Chinese text has no spaces between its words.
#pragma once

#include <string>

// True for Han ideographs, CJK punctuation, kana, Hangul and full-width forms.
bool IsCjkCharacter(wchar_t c);

// text without the spaces that stand between two CJK characters; spaces next to Latin
// letters, digits or other text are kept.
std::wstring RemoveSpacesBetweenCjk(const std::wstring& text);
