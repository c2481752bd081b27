// Code page 936 (GBK) through iconv, for KaChar. Private to kacommon.
#pragma once

#include <string>

namespace kacommon {

// Wide -> code page 936; a character it cannot hold becomes "?".
std::string WideToCodePage936(const std::wstring& text);
// Code page 936 -> wide; a byte that starts no valid sequence becomes U+FFFD.
std::wstring CodePage936ToWide(const std::string& bytes);

}  // namespace kacommon
