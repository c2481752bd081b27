/*
 * Checks the rules that decide whether a selection may be recognised, from the plain size check up
 * to the call that also shows the warning. Throughout, a null result means accepted and any other
 * result is the warning text. The later tests work through process-wide state: the settings
 * pointer, the network flags and the warning callback. They set the pointer and the callback to
 * null again, so that nothing points to a finished test's data.
 */
#include <gtest/gtest.h>

#include "recognition/NetCheck.h"
#include "recognition/OcrHandOver.h"
#include "recognition/OcrWork.h"
#include "recognition/RecognitionLimits.h"
#include "ui/KaUI.h"

namespace {

struct SizeCase {
    int nWidth, nHeight;
    const wchar_t* pszWarning;  // null: accepted
};

TEST(RecognitionLimits, SizeRulesInTheirOrder) {
    // Both sides may run from 20 to 4096 inclusive. Where two rules are broken the order shows:
    // 4097x4097 is too wide before it is too high, and 10x5000 is too narrow before it is too
    // high.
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
    // Being offline lifts only the network rule; the size still counts.
    EXPECT_STREQ(RecognitionRefusal(false, false, 100, 19), g_szOcrTooLow);
}

TEST(RecognitionLimits, TranslatingNeedsTheNetworkAlsoWithTheOfflineRecogniser) {
    ServiceSettings settings;
    settings.m_strTranslatorKey = "k";  // no recognition key: recognition itself is offline
    // The global points to a local object, so it has to be cleared before this test returns.
    g_pServiceSettings = &settings;
    g_bNetCheckPending = false;  // the check of this run was made and found no way out
    g_bNetConnected = false;
    EXPECT_STREQ(RecognitionRefusalNow(100, 100, g_nOcrModeTranslate), g_szOcrNoNetwork);
    EXPECT_EQ(RecognitionRefusalNow(100, 100, g_nOcrModeRecognise), nullptr);
    settings.m_strTranslatorKey.clear();  // nothing to translate with: lines stay as read
    EXPECT_EQ(RecognitionRefusalNow(100, 100, g_nOcrModeTranslate), nullptr);
    // The translator key is still empty here, so it is recognition itself that now needs the
    // network.
    settings.m_strOcrKey = "k";
    EXPECT_STREQ(RecognitionRefusalNow(100, 100, g_nOcrModeRecognise), g_szOcrNoNetwork);
    g_bNetConnected = true;
    EXPECT_EQ(RecognitionRefusalNow(100, 100, g_nOcrModeTranslate), nullptr);
    g_pServiceSettings = nullptr;
    g_bNetCheckPending = true;
}

}  // namespace

namespace {

// The text of the latest warning; null as long as none was shown.
const wchar_t* g_pszShown = nullptr;
void RecordWarning(const wchar_t* text, KaTrayParams kind, void*) {
    g_pszShown = text;
    EXPECT_EQ(kind, KATRAY_WARNING);
}

TEST(RecognitionLimits, RefusalShowsItsWarningForTheInclusiveSelection) {
    KaUI::InitCallback_Warning(RecordWarning, nullptr);
    g_pszShown = nullptr;
    // Offline (no service configured): only the size counts. 0..19 is 20 pixels.
    EXPECT_EQ(RefuseRecognition(RECT{0, 0, 19, 19}, g_nOcrModeRecognise), nullptr);
    EXPECT_EQ(g_pszShown, nullptr);
    // Rows 0..18 are 19 pixels, one too few.
    EXPECT_STREQ(RefuseRecognition(RECT{0, 0, 19, 18}, g_nOcrModeRecognise), g_szOcrTooLow);
    EXPECT_STREQ(g_pszShown, g_szOcrTooLow);
    // Both edges belong to the selection: 10..4106 is 4097 columns, while 10..4105 in the next
    // check is exactly the permitted 4096.
    EXPECT_STREQ(RefuseRecognition(RECT{10, 10, 10 + 4096, 100}, g_nOcrModeRecognise), g_szOcrTooWide);
    EXPECT_EQ(RefuseRecognition(RECT{10, 10, 10 + 4095, 10 + 4095}, g_nOcrModeRecognise), nullptr);
    KaUI::InitCallback_Warning(nullptr, nullptr);
}

}  // namespace
