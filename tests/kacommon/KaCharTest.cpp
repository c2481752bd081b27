/*
 * Checks the text conversions between wide strings, UTF-8 and code page 936, and the escaping and
 * clipboard functions built around them. Expected values are spelled as bytes where the encoding
 * matters, so a wrong table or a skipped step shows up directly. The clipboard tests write through
 * one function and read back through the platform layer, which returns UTF-8.
 */
#include <gtest/gtest.h>

#include "kacommon/KaChar.h"
#include "platform/Clipboard.h"

namespace {

using namespace KaChar;

TEST(KaChar, PercentEncodingKeepsOnlyUnreservedBytes) {
    // The dot is encoded as %2E although "-", "_" and "~" stay as they are, and a space becomes
    // %20, not "+".
    EXPECT_EQ(Utf8_2_Urlcode("\xE4\xB8\xAD a.b_c~"), "%E4%B8%AD%20a%2Eb_c~");
    EXPECT_EQ(Utf8_2_Urlcode("AZaz09-+/%"), "AZaz09-%2B%2F%25");
    // The explicit length keeps the NUL byte, which would otherwise end the literal and leave an
    // empty input.
    EXPECT_EQ(Utf8_2_Urlcode(std::string("\x00\xFF", 2)), "%00%FF");
    EXPECT_EQ(Utf8_2_Urlcode(""), "");
    // The search text arrives in code page 936 and leaves as UTF-8 percent-encoding.
    EXPECT_EQ(UnicodeChar_2_Urlcode("\xD6\xD0 x"), "%E4%B8%AD%20x");
    EXPECT_EQ(UnicodeChar_2_Urlcode(""), "");
}

TEST(KaChar, WideToUtf8CoversEveryPlane) {
    struct Case {
        const wchar_t* text;
        std::string utf8;
    } cases[] = {
        {L"A", "A"},
        {L"\u00E9", "\xC3\xA9"},
        {L"\u4E2D", "\xE4\xB8\xAD"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},  // wide strings hold code points here
        {L"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(KaUnicodeTCHAR_2_Utf8(c.text), c.utf8);
    // A null pointer is accepted and reads as empty text.
    EXPECT_EQ(KaUnicodeTCHAR_2_Utf8(nullptr), "");
}

TEST(KaChar, Utf8ToWideIsDirectAndKeepsWhatCodePage936Cannot) {
    // The accented letter, the emoji and U+20A9 come through whole. A detour through code page 936
    // would lose the last two, which turn into "?" in the test of that code page.
    EXPECT_EQ(KaUtf8_2_CString("\xE4\xB8\xAD\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x82\xA9"),
              L"\u4E2D\u00E9 \U0001F600 \u20A9");
    // 0xFF can never occur in UTF-8, so it becomes the replacement character U+FFFD while the text
    // before it stays.
    EXPECT_EQ(KaUtf8_2_CString("a\xFF"), L"a\xFFFD");
    EXPECT_EQ(KaUtf8_2_CString(""), L"");
    EXPECT_EQ(Kastring2wstring("\xC3\xA9rror"), L"\u00E9rror");
}

TEST(KaChar, CodePage936Conversions) {
    EXPECT_EQ(KaCString2string(L"中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(KaCString2string(L"Tessel截图 1"), "Tessel\xBD\xD8\xCD\xBC 1");
    EXPECT_EQ(KaCString2string(L""), "");
    // Characters code page 936 has no place for become "?", the rest is kept.
    EXPECT_EQ(KaCString2string(L"a\U0001F600\u20A9b"), "a??b");
    // Formatting stops at the first NUL.
    EXPECT_EQ(KaCString2string(std::wstring(L"ab\0cd", 5)), "ab");

    // Each Chinese character shrinks from three UTF-8 bytes to two in code page 936; ASCII stays
    // one byte.
    EXPECT_EQ(KaUtf8_2_UnicodeChar("\xE4\xB8\xAD\xE6\x96\x87!"), "\xD6\xD0\xCE\xC4!");
    EXPECT_EQ(KaUtf8_2_UnicodeChar(""), "");

    EXPECT_EQ(KaUnicodeChar_2_CString("\xD6\xD0\xCE\xC4 ok"), L"中文 ok");
    EXPECT_EQ(KaUnicodeChar_2_CString(""), L"");
    EXPECT_EQ(KaUnicodeChar_2_CString("a\xFF"), L"a\xFFFD");  // 0xFF starts nothing

    EXPECT_EQ(KaUnicodeChar_2_Utf8("\xD6\xD0"), "\xE4\xB8\xAD");
    EXPECT_EQ(KaUnicodeChar_2_Utf8(""), "");
}

TEST(KaChar, EveryCodePage936TextSurvivesTheRoundTrip) {
    // Mixes Chinese text with full-width letters, Chinese punctuation and ASCII, so one- and
    // two-byte characters follow each other in both directions.
    const std::wstring text = L"简体中文，标点“引号”、全角ＡＢＣ and ASCII 0-9";
    EXPECT_EQ(KaUnicodeChar_2_CString(KaCString2string(text)), text);
}

TEST(KaChar, ApostropheEscaping) {
    // In the C++ literal \\' is one backslash and an apostrophe, so each apostrophe gains a single
    // backslash.
    EXPECT_EQ(AddCharProcess(L"it's"), L"it\\'s");
    EXPECT_EQ(AddCharProcess(L"'''"), L"\\'\\'\\'");
    // Double quotes and backslashes already present are left alone.
    EXPECT_EQ(AddCharProcess(L"\"\\ 中"), L"\"\\ 中");
    EXPECT_EQ(AddCharProcess(L""), L"");
}

TEST(KaChar, CopyToClipboard) {
    EXPECT_TRUE(KaCopyToClipboard(0, L"中 é"));
    EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>("\xE4\xB8\xAD \xC3\xA9"));
    EXPECT_TRUE(KaCopyToClipboard(0, L""));
    // Copying empty text leaves an empty string on the clipboard, which differs from an optional
    // without a value.
    EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>(""));
}

// CR LF counts as one line end, and so does a lone CR or LF. Thus "\r\r\n\n" splits into CR, CR LF
// and LF, which gives three line feeds.
TEST(KaChar, CopiedLinesEndWithLineFeeds) {
    struct Case {
        const wchar_t* copied;
        const char* pasted;
    } cases[] = {
        {L"A\r\nB\r\nC", "A\nB\nC"},
        {L"A\rB\n\nC\r\n", "A\nB\n\nC\n"},
        {L"\r\r\n\n", "\n\n\n"},
        {L"中\r\n文", "\xE4\xB8\xAD\n\xE6\x96\x87"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(KaCopyToClipboard(0, c.copied));
        EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>(c.pasted));
    }
}

}  // namespace
