/*
 * Checks the steps around a translation: choosing the direction from the share of ASCII letters,
 * building the JSON request body, and taking the text out of the reply. The last test calls the
 * translator itself, once without text and once without a key, and looks at what becomes of the
 * result string.
 */
#include <gtest/gtest.h>

#include "recognition/KaTranslate.h"

namespace {

using CKaTranslate::IsMostlyNonLatin;

TEST(KaTranslateTest, DirectionRule) {
    EXPECT_FALSE(IsMostlyNonLatin(L"Hello world"));  // 10 of 11
    EXPECT_TRUE(IsMostlyNonLatin(L"你好"));
    EXPECT_TRUE(IsMostlyNonLatin(L"12345"));
    EXPECT_FALSE(IsMostlyNonLatin(L"I'm ok"));  // 5 of 6
    EXPECT_TRUE(IsMostlyNonLatin(L"ab 12"));    // 2 of 5
    EXPECT_TRUE(IsMostlyNonLatin(L""));
    // The limit lies between 618 and 619 letters in 1000: a share of 0.618 still counts as mostly
    // non-Latin.
    EXPECT_TRUE(IsMostlyNonLatin(std::wstring(618, L'a') + std::wstring(382, L'1')));
    EXPECT_FALSE(IsMostlyNonLatin(std::wstring(619, L'a') + std::wstring(381, L'1')));
    // The order does not matter: the count only grows.
    EXPECT_FALSE(IsMostlyNonLatin(std::wstring(381, L'1') + std::wstring(619, L'a')));
    EXPECT_TRUE(IsMostlyNonLatin(L"Ｈｅｌｌｏ"));  // full-width letters are not ASCII
}

TEST(KaTranslateTest, BodyIsStandardJson) {
    EXPECT_EQ(CKaTranslate::TranslateBody(L"it's"), R"([{"Text":"it's"}])");
    EXPECT_EQ(CKaTranslate::TranslateBody(L"a\"b\\c\nd\te"), R"([{"Text":"a\"b\\c\nd\te"}])");
    EXPECT_EQ(CKaTranslate::TranslateBody(L"中文"), "[{\"Text\":\"\xE4\xB8\xAD\xE6\x96\x87\"}]");
    EXPECT_EQ(CKaTranslate::TranslateBody(std::wstring(1, L'\x01')), R"([{"Text":"\u0001"}])");
}

TEST(KaTranslateTest, ReplyHandling) {
    using CKaTranslate::TranslationOfReply;
    EXPECT_EQ(TranslationOfReply(R"([{"translations":[{"text":"你好","to":"zh"}]}])"), "你好");
    // Several translations in one reply are joined without a separator.
    EXPECT_EQ(
        TranslationOfReply(R"([{"translations":[{"text":"a","to":"en"},{"text":"b","to":"en"}]}])"),
        "ab");
    EXPECT_EQ(TranslationOfReply(R"([{"translations":[{"text":"say \"hi\"\n","to":"en"}]}])"),
              "say \"hi\"\n");
    // Error replies, other shapes and broken JSON give the same empty string as an empty
    // translation.
    EXPECT_EQ(TranslationOfReply(R"({"error":{"code":401000,"message":"no"}})"), "");
    EXPECT_EQ(TranslationOfReply(R"([{"translations":[{"text":"","to":"en"}]}])"), "");
    EXPECT_EQ(TranslationOfReply(R"([{"other":1}])"), "");
    EXPECT_EQ(TranslationOfReply("["), "");
    EXPECT_EQ(TranslationOfReply(""), "");
    EXPECT_EQ(TranslationOfReply("not json at all"), "");
}

TEST(KaTranslateTest, EmptyTextOrNoKeySendsNothing) {
    ServiceSettings settings;  // no translator key
    std::wstring strResult = L"untouched";
    // Empty text leaves the result alone, while a missing key clears it.
    CKaTranslate::Translate_Microsoft(L"", strResult, settings);
    EXPECT_EQ(strResult, L"untouched");
    CKaTranslate::Translate_Microsoft(L"Hello", strResult, settings);
    EXPECT_EQ(strResult, L"");
}

}  // namespace
