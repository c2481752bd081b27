// UTF-8 for the display server's text properties and back. Wide strings hold code points.
#pragma once

#include <string>

namespace platform {

std::string WideToUtf8(const std::wstring& text);
// Appends the UTF-8 bytes of one code point (at most U+10FFFF, not a surrogate).
void AppendUtf8(char32_t c, std::string& out);
// Malformed bytes become U+FFFD.
std::wstring Utf8ToWide(const std::string& text);

}  // namespace platform
