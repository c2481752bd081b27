#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "recognition/OcrEngine.h"
#include "recognition/OcrWorker.h"
#include "recognition/RecognitionLimits.h"

namespace {

// An engine that cannot be cut short (as the first load of the real one cannot): it runs
// until the test lets it go, whatever the cancel flag says. The bound only keeps a faulty
// Stop that waits for it from hanging the suite.
struct CStubbornEngine {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool bInside = false;
    static inline bool bRelease = false;

    static void Work(const OcrJob&, IOcrWorkSink&, const std::atomic<bool>*) {
        std::unique_lock lock(mutex);
        bInside = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(20), [] { return bRelease; });
        bInside = false;
    }
};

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
    COcrWorker::WaitForWorkerThreads();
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

TEST(OcrWorkerTest, StoppingDoesNotWaitForARecognitionThatRunsOn) {
    UseLinkedOcrEngine(&CStubbornEngine::Work);
    struct Restore {
        ~Restore() { UseLinkedOcrEngine(&OcrWork); }
    } restore;
    {
        COcrWorker worker;
        ASSERT_TRUE(worker.Start(OcrJob(), [] {}));
        {
            std::unique_lock lock(CStubbornEngine::mutex);
            CStubbornEngine::changed.wait(lock, [] { return CStubbornEngine::bInside; });
        }
        worker.Stop();
        EXPECT_FALSE(worker.IsRunning());
        std::lock_guard lock(CStubbornEngine::mutex);
        EXPECT_TRUE(CStubbornEngine::bInside) << "Stop waited for the recognition to end";
    }
    {
        std::lock_guard lock(CStubbornEngine::mutex);
        CStubbornEngine::bRelease = true;
        CStubbornEngine::changed.notify_all();
    }
    // The end of the process waits for the thread that was let go.
    COcrWorker::WaitForWorkerThreads();
    std::lock_guard lock(CStubbornEngine::mutex);
    EXPECT_FALSE(CStubbornEngine::bInside);
}

}  // namespace
