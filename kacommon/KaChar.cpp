/*
 * Converts text by way of the wide form: code page 936 and UTF-8 never map to each other directly,
 * so the functions between them chain two one-way conversions. Those that touch code page 936 cut
 * the text at the first NUL, and the URL form is built last, from UTF-8 bytes.
 */
#include "kacommon/KaChar.h"

#include <cstdio>

#include "kacommon/CodePage936.h"
#include "platform/WideUtf8.h"

namespace KaChar {
namespace {

// The conversions stop at the first NUL, as the C-string formatting they stand in for does.
template <typename String>
String UpToFirstNul(const String& text) {
    const auto nul = text.find(typename String::value_type(0));
    return nul == String::npos ? text : text.substr(0, nul);
}

// Explicit ranges keep the answer independent of the locale, which isalnum would not.
bool IsUrlSafe(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '_' || c == '~';
}

}  // namespace

std::string KaCString2string(const std::wstring& text) {
    if (text.empty()) return {};
    return UpToFirstNul(kacommon::WideToCodePage936(UpToFirstNul(text)));
}

std::string KaUtf8_2_UnicodeChar(const std::string& utf8) {
    if (utf8.empty()) return {};
    return KaCString2string(KaUtf8_2_CString(utf8));
}

std::wstring KaUnicodeChar_2_CString(const std::string& gbk) {
    if (gbk.empty()) return {};
    return UpToFirstNul(kacommon::CodePage936ToWide(UpToFirstNul(gbk)));
}

std::wstring KaUtf8_2_CString(const std::string& utf8) {
    if (utf8.empty()) return {};
    return platform::Utf8ToWide(utf8);
}

std::wstring Kastring2wstring(const std::string& text) {
    return KaUtf8_2_CString(text);
}

std::string KaUnicodeTCHAR_2_Utf8(const wchar_t* text) {
    if (text == nullptr || text[0] == L'\0') return {};
    return platform::WideToUtf8(text);
}

std::string KaUnicodeChar_2_Utf8(const std::string& gbk) {
    if (gbk.empty()) return {};
    return KaUnicodeTCHAR_2_Utf8(KaUnicodeChar_2_CString(gbk).c_str());
}

std::string Utf8_2_Urlcode(const std::string& bytes) {
    std::string out;
    // Three output bytes per input byte is the worst case, so the appends never reallocate.
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // Where char is signed, byte 0xE4 would otherwise reach the format as a negative int and
        // print as FFFFFFE4.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUrlSafe(c)) {
            out += ch;
        } else {
            // Holds exactly "%", two digits and the closing NUL.
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string UnicodeChar_2_Urlcode(const std::string& gbk) {
    if (gbk.empty()) return {};
    // The bytes D6 D0 become E4 B8 AD in UTF-8, hence "%E4%B8%AD".
    return Utf8_2_Urlcode(KaUnicodeChar_2_Utf8(gbk));
}

std::wstring AddCharProcess(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\'') out += L'\\';
        out += c;
    }
    return out;
}

}  // namespace KaChar
