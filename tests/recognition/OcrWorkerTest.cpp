#include <gtest/gtest.h>

#include "recognition/OcrWorker.h"
#include "recognition/RecognitionLimits.h"

namespace {

TEST(OcrWorkerTest, NetworkMattersOnlyForTheServices) {
    ServiceSettings settings;
    EXPECT_FALSE(OcrNeedsNetwork(settings, g_nOcrModeRecognise));
    EXPECT_FALSE(OcrNeedsNetwork(settings, g_nOcrModeTranslate));  // nothing to translate with
    settings.m_strTranslatorKey = "k";
    EXPECT_FALSE(OcrNeedsNetwork(settings, g_nOcrModeRecognise));
    EXPECT_TRUE(OcrNeedsNetwork(settings, g_nOcrModeTranslate));
    settings.m_strOcrKey = "k";
    EXPECT_TRUE(OcrNeedsNetwork(settings, g_nOcrModeRecognise));
}

TEST(OcrWorkerTest, OneRecognitionPerWorkerAtATime) {
    COcrWorker worker;
    EXPECT_FALSE(worker.IsRunning());
    // An empty picture: the offline engine gives up on it at once.
    EXPECT_FALSE(worker.Start(OcrJob(), nullptr));  // nobody to tell
    EXPECT_TRUE(worker.Start(OcrJob(), [] {}));
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_FALSE(worker.Start(OcrJob(), [] {}));
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
}

TEST(OcrWorkerTest, DispatchWithoutAWorkerDoesNothing) {
    struct Receiver : IOcrReceiver {
        int nCalls = 0;
        void OnOcrStatus(const std::wstring&) override { ++nCalls; }
        void OnOcrLines(std::vector<OcrLine>) override { ++nCalls; }
        void OnOcrFinished() override { ++nCalls; }
    } receiver;
    COcrWorker worker;
    worker.Dispatch(receiver);  // a late message after the worker ended
    EXPECT_EQ(receiver.nCalls, 0);
}

}  // namespace
