// Which texts the reader accepts, and with which result the others are turned down.
#include <gtest/gtest.h>

#include "kacommon/json/JsonNode.h"
#include "kacommon/json/JsonValue.h"

namespace {

// One text and the exact result expected for it. The name also ends the generated test's name, so
// it must be unique in the list and hold only letters, digits and underscores.
struct ParseCase {
    const char* pszName;
    const char* pszText;
    JsonResult result;
    // GoogleTest finds this through argument-dependent lookup and prints the case by its name
    // instead of dumping the struct's contents.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.pszName; }
};

class JsonParseTest : public testing::TestWithParam<ParseCase> {};

// Runs each text through both entry points, the plain function that reports a JsonResult and the
// CJsonValue wrapper that reports only success, so that the two cannot come to disagree.
TEST_P(JsonParseTest, GivesTheResultAndLeavesNoTreeOnFailure) {
    const ParseCase& c = GetParam();
    JsonNode* pRoot = nullptr;
    EXPECT_EQ(JsonParseDocument(&pRoot, c.pszText), c.result) << c.pszText;
    if (c.result == JSON_RESULT_OK) {
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(pRoot, nullptr);
        EXPECT_EQ(pRoot->m_nType, JSON_CHILDJSON);
    }
    // Called after failed parses as well as good ones. It takes the pointer's address because it
    // must also reset it to null, which the next line checks.
    JsonFreeTree(&pRoot);
    EXPECT_EQ(pRoot, nullptr);

    // The handle must hold a document exactly when the parse succeeded; after any of the failures
    // it is null.
    CJsonValue doc;
    EXPECT_EQ(doc.Parse(c.pszText), c.result == JSON_RESULT_OK);
    EXPECT_EQ(doc.IsNull(), c.result != JSON_RESULT_OK);
}

constexpr JsonResult OK = JSON_RESULT_OK;
constexpr JsonResult INCOMPLETE = JSON_RESULT_INCOMPLETE;
constexpr JsonResult MALFORMED = JSON_RESULT_MALFORMED;
constexpr JsonResult ILLEGAL = JSON_RESULT_ILLEGAL_CHARACTER;

// The kind of failure depends on where the reader stands. Text that ends inside the root is
// INCOMPLETE, as in {"a":12, but the same digits after a closed root, {} 12, are MALFORMED. A bad
// character is ILLEGAL where a value is due or after a comma, yet MALFORMED straight after the
// opening brace: {"a":1,@} against {@}. A trailing comma is accepted in an array and turned down
// in an object. Inside strings bytes from 0x80 up are not checked as UTF-8, so a lone 0xFF passes,
// while raw control characters do not.
INSTANTIATE_TEST_SUITE_P(
    Documents, JsonParseTest,
    testing::Values(
        ParseCase{"EmptyObject", "{}", OK}, ParseCase{"EmptyText", "", INCOMPLETE},
        ParseCase{"WhitespaceOnly", " \t\r\n", MALFORMED},
        ParseCase{"ArrayAtTop", "[1]", MALFORMED}, ParseCase{"StringAtTop", "\"a\"", MALFORMED},
        ParseCase{"WhitespaceAfterRoot", "{\"a\":1} \t\r\n", OK},
        ParseCase{"TextAfterRoot", "{} x", MALFORMED}, ParseCase{"SecondRoot", "{}{}", MALFORMED},
        // A token cut off by the end of the text after the root is text after it all the
        // same (and its pending text must not be lost).
        ParseCase{"MinusAfterRoot", "{}-", MALFORMED},
        ParseCase{"NumberAfterRoot", "{} 12", MALFORMED},
        ParseCase{"StringAfterRoot", "{}\"ab", MALFORMED},
        ParseCase{"KeywordAfterRoot", "{}tr", MALFORMED},
        ParseCase{"RootNotClosed", "{\"a\":[1,{\"b\":2}]", INCOMPLETE},
        ParseCase{"EndsAfterColon", "{\"a\":", INCOMPLETE},
        ParseCase{"EndsInString", "{\"a\":\"xy", INCOMPLETE},
        ParseCase{"EndsInNumber", "{\"a\":12", INCOMPLETE},
        ParseCase{"EndsInKeyword", "{\"a\":tr", INCOMPLETE},
        ParseCase{"CommaBeforeArrayEnd", "{\"a\":[1,2,]}", OK},
        ParseCase{"EmptyArray", "{\"a\":[]}", OK},
        ParseCase{"CommaBeforeObjectEnd", "{\"a\":1,}", MALFORMED},
        ParseCase{"NestedValues",
                  "{\"a\":{\"b\":[{},[],[[1],[2,[3]]],{\"c\":true}]},\"d\":false,\"e\":null}", OK},
        ParseCase{"Numbers", "{\"a\":[0,-0,12,-3.25,1e5,1E+5,2e-7,-0.5e-3,0.0]}", OK},
        ParseCase{"NumberEndsAtWhitespace", "{\"a\":1 ,\"b\":[2\n]}", OK},
        ParseCase{"LeadingZero", "{\"a\":01}", ILLEGAL},
        ParseCase{"MinusAlone", "{\"a\":-}", ILLEGAL},
        ParseCase{"PointWithoutDigit", "{\"a\":1.}", ILLEGAL},
        ParseCase{"LeadingPoint", "{\"a\":.5}", ILLEGAL},
        ParseCase{"LeadingPlus", "{\"a\":+1}", ILLEGAL},
        ParseCase{"LetterAfterDigits", "{\"a\":12a}", ILLEGAL},
        ParseCase{"ExponentWithoutDigit", "{\"a\":[1e+]}", ILLEGAL},
        ParseCase{"MisspeltKeyword", "{\"a\":tru}", ILLEGAL},
        ParseCase{"MisspeltNull", "{\"a\":[nul]}", ILLEGAL},
        ParseCase{"UnicodeEscape", "{\"a\":\"x\\u00e9y\"}", OK},
        ParseCase{"EveryEscape", "{\"a\":\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uABcd\"}", OK},
        ParseCase{"UnknownEscape", "{\"a\":\"\\x\"}", ILLEGAL},
        ParseCase{"ShortUnicodeEscape", "{\"a\":\"\\u12\"}", ILLEGAL},
        ParseCase{"NonHexUnicodeEscape", "{\"a\":\"\\u12G4\"}", ILLEGAL},
        ParseCase{"RawTab", "{\"a\":\"a\tb\"}", ILLEGAL},
        ParseCase{"RawLineFeed", "{\"a\":[\"a\nb\"]}", ILLEGAL},
        ParseCase{"Utf8Bytes", "{\"\xE4\xB8\xAD\":\"\xE6\x96\x87\xFF\"}", OK},
        ParseCase{"MissingColon", "{\"a\" 1}", MALFORMED},
        ParseCase{"NumberAsName", "{1:2}", MALFORMED},
        ParseCase{"MissingComma", "{\"a\":1 \"b\":2}", MALFORMED},
        ParseCase{"MissingArrayComma", "{\"a\":[1 2]}", MALFORMED},
        ParseCase{"ArrayClosedByBrace", "{\"a\":[}", MALFORMED},
        ParseCase{"InvalidAfterComma", "{\"a\":1,@}", ILLEGAL},
        ParseCase{"InvalidFirstName", "{@}", MALFORMED},
        ParseCase{"TildeBetweenTokens", "{~}", MALFORMED},
        ParseCase{"HighByteBetweenTokens", "{\"a\":\xC3\xA9}", ILLEGAL}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.pszName); });

}  // namespace
