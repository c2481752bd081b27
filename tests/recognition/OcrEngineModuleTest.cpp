// The program opens only a recognition module of its own build: C++ types cross between
// the two, so a module left from another build (an upgrade while the program runs) must
// be turned away before anything of it is used.
#include <gtest/gtest.h>

#include "recognition/OcrEngine.h"

namespace {

TEST(OcrEngineModule, OnlyAModuleOfTheSameBuildIsOpened) {
    testing::internal::CaptureStderr();
    EXPECT_NE(LoadOcrEngineModule(TESSEL_OCR_MODULE), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    for (const char* pszModule : {TESSEL_FOREIGN_OCR_MODULE, TESSEL_OLD_OCR_MODULE}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadOcrEngineModule(pszModule), nullptr) << pszModule;
        const std::string strError = testing::internal::GetCapturedStderr();
        EXPECT_NE(strError.find(pszModule), std::string::npos) << strError;
        EXPECT_NE(strError.find("another build"), std::string::npos) << strError;
    }
}

}  // namespace
