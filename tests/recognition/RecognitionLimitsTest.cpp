#include <gtest/gtest.h>

#include "recognition/RecognitionLimits.h"

namespace {

struct SizeCase {
    int nWidth, nHeight;
    const wchar_t* pszWarning;  // null: accepted
};

TEST(RecognitionLimits, SizeRulesInTheirOrder) {
    const SizeCase cases[] = {
        {20, 20, nullptr},           {4096, 4096, nullptr},        {20, 19, g_szOcrTooLow},
        {19, 19, g_szOcrTooLow},  // too low wins over too narrow
        {19, 20, g_szOcrTooNarrow},  {4097, 100, g_szOcrTooWide},  {4097, 4097, g_szOcrTooWide},
        {100, 4097, g_szOcrTooHigh}, {10, 5000, g_szOcrTooNarrow},
    };
    for (const SizeCase& c : cases) {
        const wchar_t* p = RecognitionSizeWarning(c.nWidth, c.nHeight);
        if (!c.pszWarning)
            EXPECT_EQ(p, nullptr) << c.nWidth << "x" << c.nHeight;
        else
            EXPECT_STREQ(p, c.pszWarning) << c.nWidth << "x" << c.nHeight;
    }
}

TEST(RecognitionLimits, NetworkMattersOnlyOnline) {
    EXPECT_STREQ(RecognitionRefusal(true, false, 100, 100), g_szOcrNoNetwork);
    EXPECT_STREQ(RecognitionRefusal(true, false, 5, 5), g_szOcrNoNetwork);  // checked first
    EXPECT_EQ(RecognitionRefusal(false, false, 100, 100), nullptr);
    EXPECT_EQ(RecognitionRefusal(true, true, 100, 100), nullptr);
    EXPECT_STREQ(RecognitionRefusal(false, false, 100, 19), g_szOcrTooLow);
}

}  // namespace
