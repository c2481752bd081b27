/*
 * Checks the conversion between wide strings and UTF-8 in both directions, with malformed input.
 */
#include "platform/WideUtf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WideUtf8, RoundTripsEveryPlaneAndReplacesMalformedBytes) {
    std::wstring text = L"Tessel截图 \U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(WideToUtf8(L"截"), "\xE6\x88\xAA");
    struct Case {
        const char* bytes;
        std::wstring expected;
    } cases[] = {
        {"a\xFF" "b", L"a\xFFFD" L"b"},
        {"\xE6\x88", L"\xFFFD\xFFFD"},      // cut short
        {"\xC0\xAF", L"\xFFFD\xFFFD"},      // overlong '/'
        {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},  // a surrogate
    };
    // Every rejected byte gives its own U+FFFD, so the two bytes of a sequence cut short give two
    // and the surrogate gives three.
    for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace platform
