#include "kacommon/json/JsonEscape.h"

#include <cstdio>

#include "platform/WideUtf8.h"

namespace {

using platform::AppendUtf8;

constexpr char32_t kReplacement = 0xFFFD;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The four hex digits of a \u escape at raw[pos] (the backslash), or -1.
long UnicodeEscapeAt(std::string_view raw, std::size_t pos) {
    if (pos + 6 > raw.size() || raw[pos] != '\\' || raw[pos + 1] != 'u') return -1;
    long value = 0;
    for (std::size_t i = pos + 2; i < pos + 6; ++i) {
        const int digit = HexValue(raw[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool IsHighSurrogate(long u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
// Answers false for the -1 of UnicodeEscapeAt too, so the decoder needs no extra test for a
// missing second half.
bool IsLowSurrogate(long u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// 0 means "no such escape"; it is free for that because none of these letters decodes to a NUL.
char SimpleEscape(char letter) {
    switch (letter) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
    }
}

}  // namespace

std::string JsonDecodeString(std::string_view raw) {
    std::string out;
    // No escape decodes to more bytes than it is written with (a surrogate pair shrinks from 12 to
    // 4), so one reservation is enough.
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != '\\' || i + 1 >= raw.size()) {
            out += raw[i++];
            continue;
        }
        if (const char c = SimpleEscape(raw[i + 1]); c != 0) {
            out += c;
            i += 2;
            continue;
        }
        const long u = UnicodeEscapeAt(raw, i);
        if (u < 0) {  // not an escape the reader accepts: left as written
            // Just the backslash is copied; the characters after it go through the loop as plain
            // text.
            out += raw[i++];
            continue;
        }
        i += 6;
        if (IsHighSurrogate(u)) {
            const long low = UnicodeEscapeAt(raw, i);
            if (IsLowSurrogate(low)) {
                AppendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00),
                           out);
                i += 6;
                continue;
            }
            AppendUtf8(kReplacement, out);
        } else if (IsLowSurrogate(u)) {
            AppendUtf8(kReplacement, out);
        } else {
            AppendUtf8(char32_t(u), out);
        }
    }
    return out;
}

std::string JsonEscapeString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    for (char ch : utf8) {
        // Unsigned, because where char is signed a UTF-8 byte of 0x80 or more would be negative
        // and pass the c < 0x20 test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof(hex), "\\u%04X", c);
                    out += hex;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}
