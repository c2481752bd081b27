/*
 * Checks MakeDefaultFileName in both forms: with a given std::tm, where the whole name can be
 * compared, and without one, where the current time leaves only length, prefix and digits to
 * check.
 */
#include <gtest/gtest.h>

#include "kacommon/DefaultFileName.h"

namespace {

// std::tm counts years from 1900 and months from 0, so 2024 and 8 are stored as 124 and 7.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(DefaultFileName, PrefixKindAndFourteenDigitsOfLocalTime) {
    struct Case {
        const wchar_t* kind;
        std::tm time;
        const wchar_t* expected;
    } cases[] = {
        {L"Shot", At(2024, 8, 20, 15, 30, 12), L"OrvaneShot20240820153012"},
        {L"Ocr", At(2025, 1, 2, 3, 4, 5), L"OrvaneOcr20250102030405"},
        // "Orvane" + kind is cut to 18 characters before the time stamp.
        {L"ABCDEFGHIJKLMNOP", At(2024, 12, 31, 23, 59, 59), L"OrvaneABCDEFGHIJKL20241231235959"},
        {L"", At(2024, 2, 29, 0, 0, 0), L"Orvane20240229000000"},
    };
    for (const Case& c : cases) {
        std::wstring name;
        MakeDefaultFileName(name, c.kind, c.time);
        EXPECT_EQ(name, c.expected);
    }
}

TEST(DefaultFileName, NowHasTheSameShape) {
    std::wstring name;
    MakeDefaultFileName(name, L"Shot");
    // 6 characters of "Orvane", 4 of "Shot" and 14 digits. Fatal, because substr(10) below throws
    // on a name shorter than 10.
    ASSERT_EQ(name.size(), 24u);
    EXPECT_EQ(name.substr(0, 10), L"OrvaneShot");
    for (wchar_t c : name.substr(10)) EXPECT_TRUE(c >= L'0' && c <= L'9');
}

}  // namespace
