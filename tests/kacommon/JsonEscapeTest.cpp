/*
 * Checks the two directions of JSON string escaping: JsonDecodeString against raw escape
 * sequences, then JsonEscapeString by its exact output and by parsing that output back through
 * CJsonValue.
 */
#include <gtest/gtest.h>

#include "kacommon/json/JsonEscape.h"
#include "kacommon/json/JsonValue.h"

namespace {

TEST(JsonEscape, DecodesEveryEscapeTheReaderAccepts) {
    struct Case {
        const char* raw;
        std::string decoded;
    } cases[] = {
        {"plain \xE4\xB8\xAD", "plain \xE4\xB8\xAD"},
        {"\\\" \\\\ \\/ \\b \\f \\n \\r \\t", "\" \\ / \b \f \n \r \t"},
        {"x\\u00e9y", "x\xC3\xA9y"},
        {"\\u4E2D\\u0041",
         "\xE4\xB8\xAD"
         "A"},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},          // a surrogate pair
        {"\\uD83Dx", "\xEF\xBF\xBDx"},                   // high surrogate alone
        {"\\uDE00\\uD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // low first, high last
        {"\\uD83D\\u0041",
         "\xEF\xBF\xBD"
         "A"},                     // high before a non-surrogate
        {"\\\\u0041", "\\u0041"},  // an escaped backslash
        {"a\\", "a\\"},            // cut short: kept as written
    };
    for (const Case& c : cases) EXPECT_EQ(JsonDecodeString(c.raw), c.decoded) << c.raw;
    // The expected string is built by count, since one made from the literal "\0" would stop at
    // the NUL and be empty.
    EXPECT_EQ(JsonDecodeString(std::string_view("\\u0000", 6)), std::string(1, '\0'));
}

TEST(JsonEscape, EscapedTextParsesBackToItself) {
    const std::string text = "it's \"quoted\" C:\\dir\\ a\tb\nc\r\x01\x1F\x7F \xE4\xB8\xAD";
    const std::string escaped = JsonEscapeString(text);
    EXPECT_EQ(escaped,
              "it's \\\"quoted\\\" C:\\\\dir\\\\ a\\tb\\nc\\r\\u0001\\u001F\x7F \xE4\xB8\xAD");
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse(("{\"Text\":\"" + escaped + "\"}").c_str()));
    EXPECT_EQ(doc["Text"].DecodedString(), text);
    EXPECT_EQ(JsonEscapeString(""), "");
}

}  // namespace
