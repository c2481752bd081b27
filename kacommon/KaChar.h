// Conversions between the program's text forms: wide strings (std::wstring, code points)
// for everything shown, UTF-8 on the wire and inside JSON, and the multibyte form of code
// page 936 (simplified Chinese, GBK) for saved text files, file paths and search texts;
// percent-encoding for URLs; the clipboard. Free functions without state; code page 936
// is reached through iconv (glibc's CP936), so threads may convert at the same time.
#pragma once

#include <string>

#include "platform/TimerQueue.h"  // platform::WindowHandle

namespace KaChar {

// Wide -> code page 936, up to the first NUL. A character code page 936 cannot hold
// becomes "?". Empty in, empty out.
std::string KaCString2string(const std::wstring& text);

// UTF-8 -> code page 936 (through the wide form; malformed bytes become U+FFFD first, then
// "?" like any other character code page 936 cannot hold). Empty in, empty out.
std::string KaUtf8_2_UnicodeChar(const std::string& utf8);

// Code page 936 -> wide, up to the first NUL; a byte sequence that is not code page 936
// becomes U+FFFD. Empty in, empty out.
std::wstring KaUnicodeChar_2_CString(const std::string& gbk);

// UTF-8 -> wide, directly (no detour through code page 936, so every character survives);
// malformed bytes become U+FFFD. Empty in, empty out.
std::wstring KaUtf8_2_CString(const std::string& utf8);

// The system's narrow text -> wide. The narrow form of a Linux desktop is UTF-8, so this
// is KaUtf8_2_CString.
std::wstring Kastring2wstring(const std::string& text);

// Zero-terminated wide string -> UTF-8 (every plane; a lone surrogate becomes U+FFFD).
// Null or empty in, empty out.
std::string KaUnicodeTCHAR_2_Utf8(const wchar_t* text);

// Code page 936 -> UTF-8. Empty in, empty out.
std::string KaUnicodeChar_2_Utf8(const std::string& gbk);

// Percent-encoding of bytes: ASCII letters, digits, "-", "_" and "~" stay; every other
// byte (the point and the space too) becomes "%XX" with upper-case hex. Never "+".
std::string Utf8_2_Urlcode(const std::string& bytes);

// Code page 936 -> UTF-8 -> percent-encoding. Empty in, empty out.
std::string UnicodeChar_2_Urlcode(const std::string& gbk);

// A backslash before every apostrophe; nothing else changes (it's -> it\'s).
std::wstring AddCharProcess(const std::wstring& text);

// Puts text on the desktop clipboard, its line ends as the desktop's programs expect them
// (LF; CR LF and CR become LF); an empty text leaves an empty clipboard text. The
// process itself owns the clipboard on this platform, so owner is not needed. False when
// the clipboard could not be taken.
bool KaCopyToClipboard(platform::WindowHandle owner, const std::wstring& text);

}  // namespace KaChar
