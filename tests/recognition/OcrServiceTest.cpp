// Recognition and translation against the local stand-ins of both services, through the
// worker thread and the UI thread's post queue, as the result window will run them.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <memory>

#include "annotation/ImageCreate.h"
#include "platform/PostQueue.h"
#include "recognition/OcrRequest.h"
#include "recognition/OcrWorker.h"
#include "recognition/ProxySettings.h"
#include "tests/recognition/FakeServices.h"

namespace {

using Clock = std::chrono::steady_clock;

// Collects what the receiver was told, so that a test can check it after the loop has ended.
struct Outcome {
    std::vector<std::wstring> statuses;
    std::vector<OcrLine> lines;
    bool bHasLines = false;
    bool bFinished = false;
    double dSeconds = 0;
    int nLoopTurns = 0;  // turns of the UI loop while the worker ran
};

// Enforces the order of calls while recording them: status texts come before the lines, the lines
// come at most once, and the finish comes once. It keeps only a reference, so the Outcome must
// outlive it.
class CRecordingReceiver : public IOcrReceiver {
public:
    explicit CRecordingReceiver(Outcome& outcome) : m_outcome(outcome) {}
    void OnOcrStatus(const std::wstring& strText) override {
        EXPECT_FALSE(m_outcome.bHasLines || m_outcome.bFinished);
        m_outcome.statuses.push_back(strText);
    }
    void OnOcrLines(std::vector<OcrLine> lines) override {
        EXPECT_FALSE(m_outcome.bHasLines || m_outcome.bFinished);
        m_outcome.bHasLines = true;
        m_outcome.lines = std::move(lines);
    }
    void OnOcrFinished() override {
        EXPECT_FALSE(m_outcome.bFinished);
        m_outcome.bFinished = true;
    }

private:
    Outcome& m_outcome;
};

// The picture a user would have selected: anything will do, the stand-in reads no pixels.
CImage SomePicture() {
    CImage picture;
    CreateSolid(picture, 300, 100, RGB(250, 250, 250), 255);
    return picture;
}

// Runs one recognition the way the result window does: the worker posts, the UI loop
// polls the queue in 20 ms turns and dispatches.
Outcome Recognise(const ServiceSettings& settings, int nMode = g_nOcrModeRecognise) {
    Outcome outcome;
    // Declared before the worker so that it is destroyed after it: the worker's callback holds a
    // reference to this queue.
    platform::PostQueue queue;
    COcrWorker worker;
    OcrJob job;
    job.nMode = nMode;
    job.image = SomePicture();
    job.settings = settings;
    const auto start = Clock::now();
    EXPECT_TRUE(worker.Start(std::move(job), [&queue] { queue.Post({0, WM_OCR_WORKER, 0, 0}); }));
    CRecordingReceiver receiver(outcome);
    // Ends the loop if the worker never reports its finish; bFinished then stays false and the
    // caller's checks fail.
    const auto deadline = start + std::chrono::seconds(20);
    while (!outcome.bFinished && Clock::now() < deadline) {
        // Returns as soon as something is posted, otherwise after 20 ms, so turns are counted even
        // while the worker is silent.
        pollfd ready{queue.WakeFd(), POLLIN, 0};
        poll(&ready, 1, 20);
        ++outcome.nLoopTurns;
        for (const platform::PostedMessage& message : queue.TakeAll()) {
            EXPECT_EQ(message.message, WM_OCR_WORKER);
            // The posted message carries no data. Dispatch calls the receiver here, on the looping
            // thread, with what the worker has ready.
            worker.Dispatch(receiver);
        }
    }
    outcome.dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Once the finish has been delivered the worker must count as idle again.
    EXPECT_FALSE(worker.IsRunning());
    return outcome;
}

class OcrServiceTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_pServices = new CFakeServices; }
    static void TearDownTestSuite() {
        delete s_pServices;
        s_pServices = nullptr;
    }
    // A fatal failure here makes GoogleTest skip the test's body, so no test runs against services
    // that did not start.
    void SetUp() override { ASSERT_TRUE(s_pServices->IsRunning()); }

    static ServiceSettings Settings(const std::string& strOcrCase,
                                    const std::string& strTranslateCase = "tr-ok") {
        return s_pServices->Settings(strOcrCase, strTranslateCase);
    }
    // Same as Settings, but with the API version whose replies are read as blocks instead of
    // pages.
    static ServiceSettings BlocksSettings(const std::string& strOcrCase) {
        ServiceSettings settings = Settings(strOcrCase);
        settings.m_strOcrApiVersion = "2023-10-01";
        return settings;
    }

    static inline CFakeServices* s_pServices = nullptr;
};

// The result expected from either reply shape. A failed ASSERT leaves only this helper, not the
// test that called it.
void ExpectServiceLines(const Outcome& outcome) {
    ASSERT_TRUE(outcome.bHasLines);
    EXPECT_TRUE(outcome.statuses.empty());
    ASSERT_EQ(outcome.lines.size(), 2u);  // the line with a short box is left out
    EXPECT_EQ(outcome.lines[0].m_strText, L"Hello \"world\" \\ 1/2");
    EXPECT_EQ(outcome.lines[0].m_rcBox, (RECT{9, 11, 111, 31}));
    EXPECT_EQ(outcome.lines[1].m_strText, L"你好世界");
    EXPECT_EQ(outcome.lines[1].m_rcBox, (RECT{20, 40, 90, 60}));
    EXPECT_NE(outcome.lines[0].m_pHoverImage, nullptr);
}

TEST_F(OcrServiceTest, PreviewReplyGivesItsLinesDecoded) {
    const Outcome outcome = Recognise(Settings("ok-pages"));
    ExpectServiceLines(outcome);
    EXPECT_TRUE(outcome.bFinished);
}

TEST_F(OcrServiceTest, GenerallyAvailableReplyGivesTheSameLines) {
    ExpectServiceLines(Recognise(BlocksSettings("ok-blocks")));
}

TEST_F(OcrServiceTest, ReplyShapeFollowsTheApiVersion) {
    // A preview reply read as the current shape has a readResult but no blocks.
    const Outcome outcome = Recognise(BlocksSettings("ok-pages"));
    // A readable reply without text still delivers its lines, as an empty list, and is not
    // reported as a failure.
    EXPECT_TRUE(outcome.bHasLines);
    EXPECT_TRUE(outcome.lines.empty());
}

TEST_F(OcrServiceTest, FailuresEndWithTheirStatusText) {
    // A message sent by the service is shown as it came. Replies that arrive but cannot be used
    // give the general failure text, and the last two cases count as connection failures.
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"error-string", L"Image size is too small."},
        {"error-number", L"Access denied due to invalid subscription key."},
        {"error-nomessage", g_szOcrFailed},
        {"malformed", g_szOcrFailed},
        {"empty", g_szOcrFailed},
        {"not-object", g_szOcrFailed},
        {"html", g_szOcrFailed},
        {"cut", g_szOcrConnectFailed},
        {"huge", g_szOcrConnectFailed},
    };
    for (const auto& [pszCase, pszStatus] : cases) {
        // The API version decides how a body is read, so each case runs once per shape: 9 cases,
        // 18 recognitions.
        for (const bool bPages : {true, false}) {
            const Outcome outcome = Recognise(bPages ? Settings(pszCase) : BlocksSettings(pszCase));
            EXPECT_FALSE(outcome.bHasLines) << pszCase;
            EXPECT_TRUE(outcome.bFinished) << pszCase;
            // Comparing the whole vector also proves that exactly one status was sent.
            EXPECT_EQ(outcome.statuses, std::vector<std::wstring>{pszStatus}) << pszCase;
            EXPECT_LT(outcome.dSeconds, 3.0) << pszCase;
        }
    }
}

TEST_F(OcrServiceTest, ServerThatNeverAnswersEndsAtTheTimeOut) {
    const Outcome outcome = Recognise(Settings("hang"));
    EXPECT_EQ(outcome.statuses, std::vector<std::wstring>{g_szOcrConnectFailed});
    EXPECT_TRUE(outcome.bFinished);
    // The lower bound shows that the request really waited for its time-out instead of failing at
    // once; the upper one shows that the time-out ended it.
    EXPECT_GE(outcome.dSeconds, 0.9);
    EXPECT_LT(outcome.dSeconds, 3.0);
    // The UI loop kept turning while the request hung.
    EXPECT_GE(outcome.nLoopTurns, 20);
}

TEST_F(OcrServiceTest, UntrustedCertificateIsRefused) {
    // This case succeeds when the test CA is known, so the certificate alone can cause the
    // failure.
    ServiceSettings settings = Settings("ok-pages");
    settings.m_strCaFile.clear();  // the system's authorities do not know the test CA
    const Outcome outcome = Recognise(settings);
    EXPECT_EQ(outcome.statuses, std::vector<std::wstring>{g_szOcrConnectFailed});
}

TEST_F(OcrServiceTest, TranslationModeTranslatesEveryLine) {
    const Outcome outcome = Recognise(Settings("ok-pages", "tr-ok"), g_nOcrModeTranslate);
    ASSERT_EQ(outcome.lines.size(), 2u);
    // The stand-in answers "[target]" + the text it could read from a JSON body, so quotes
    // and backslashes went through intact.
    EXPECT_EQ(outcome.lines[0].m_strText, L"[en]Hello \"world\" \\ 1/2");
    EXPECT_EQ(outcome.lines[1].m_strText, L"[en]你好世界");
    for (const OcrLine& line : outcome.lines) {
        EXPECT_TRUE(line.m_bTranslated);
        // Both boxes are 20 high: 31 - 11 and 60 - 40.
        EXPECT_EQ(line.m_nFontHeight, 20);  // translated lines take the box height
    }
}

// A translation that fails must not cost the user the recognised text: the lines still arrive,
// with their original wording.
TEST_F(OcrServiceTest, FailedTranslationKeepsTheRecognisedText) {
    for (const char* pszCase : {"tr-error", "hang", "cut", "empty"}) {
        const Outcome outcome = Recognise(Settings("ok-pages", pszCase), g_nOcrModeTranslate);
        ASSERT_EQ(outcome.lines.size(), 2u) << pszCase;
        EXPECT_EQ(outcome.lines[0].m_strText, L"Hello \"world\" \\ 1/2") << pszCase;
        EXPECT_EQ(outcome.lines[1].m_strText, L"你好世界") << pszCase;
        // The flag is set even though the text is unchanged, so it does not tell whether the
        // translation succeeded.
        EXPECT_TRUE(outcome.lines[1].m_bTranslated) << pszCase;
    }
}

TEST_F(OcrServiceTest, TranslationTextsAreJoined) {
    const Outcome outcome = Recognise(Settings("ok-pages", "tr-two"), g_nOcrModeTranslate);
    ASSERT_EQ(outcome.lines.size(), 2u);
    // The texts of the reply are put together without a separator.
    EXPECT_EQ(outcome.lines[1].m_strText, L"<你好世界>");
}

TEST_F(OcrServiceTest, RecognitionAndTranslationGoThroughTheProxy) {
    ProxySettings proxy;
    proxy.m_nProxyType = 1;
    proxy.m_strProxyIP = "127.0.0.1";
    proxy.m_strProxyPort = std::to_string(s_pServices->ProxyPort());
    proxy.m_strProxyUserName = g_szProxyUser;
    proxy.m_strProxyPassword = g_szProxyPassword;
    // The global points at this local object and holds no copy, so the password changed further
    // down applies to the next run.
    g_pProxySettings = &proxy;
    // Earlier tests may have used the proxy too; only entries after this count belong to this run.
    const size_t nBefore = s_pServices->ProxyLog().size();
    const Outcome outcome = Recognise(Settings("ok-pages", "tr-ok"), g_nOcrModeTranslate);
    const std::vector<std::string> log = s_pServices->ProxyLog();
    ASSERT_EQ(outcome.lines.size(), 2u);
    EXPECT_EQ(outcome.lines[1].m_strText, L"[en]你好世界");
    // One tunnel for the picture, one per translated line.
    const std::string strTunnel = "CONNECT 127.0.0.1:" + std::to_string(s_pServices->HttpsPort());
    EXPECT_EQ(std::vector<std::string>(log.begin() + long(nBefore), log.end()),
              std::vector<std::string>(3, strTunnel));

    // A proxy that turns the program away: no way round it, straight to the service.
    proxy.m_strProxyPassword = "wrong";
    const Outcome refused = Recognise(Settings("ok-pages", "tr-ok"), g_nOcrModeTranslate);
    g_pProxySettings = nullptr;
    EXPECT_FALSE(refused.bHasLines);
    EXPECT_EQ(refused.statuses, std::vector<std::wstring>{g_szOcrConnectFailed});
    // The refused attempt adds no entry, so the log is as long as after the first run.
    EXPECT_EQ(s_pServices->ProxyLog().size(), log.size());
}

TEST_F(OcrServiceTest, RedirectIsFollowedOnlyToTheSameHostOverHttps) {
    // To the same host: followed, with the key and the picture.
    ExpectServiceLines(Recognise(Settings("redirect-same")));
    // To another name of the host, to plain http, or a second time: not followed.
    for (const char* pszCase : {"redirect-other", "redirect-http", "redirect-twice"}) {
        // A redirect that is not followed ends like a failed connection, without any lines.
        const Outcome outcome = Recognise(Settings(pszCase));
        EXPECT_FALSE(outcome.bHasLines) << pszCase;
        EXPECT_EQ(outcome.statuses, std::vector<std::wstring>{g_szOcrConnectFailed}) << pszCase;
    }
    // The key went to no other host.
    const std::string strHost = "127.0.0.1:" + std::to_string(s_pServices->HttpsPort()) + " ";
    // Checks the requests of the whole suite so far. The space at the end of strHost closes the
    // port number: without it, port 4433 would also match 44331.
    for (const std::string& line : s_pServices->RequestLog())
        EXPECT_TRUE(line.starts_with(strHost)) << line;
}

TEST_F(OcrServiceTest, OnlyHttpsIsTunnelledThroughTheProxy) {
    ProxySettings proxy;
    proxy.m_nProxyType = 2;
    proxy.m_strProxyIP = "127.0.0.1";
    proxy.m_strProxyPort = std::to_string(s_pServices->ProxyPort());
    proxy.m_strProxyUserName = g_szProxyUser;
    proxy.m_strProxyPassword = g_szProxyPassword;
    g_pProxySettings = &proxy;
    HttpReply reply(Settings("unused"));
    const std::string strHttp = "http://127.0.0.1:9/plain";
    // Zero means that a reply came back, whatever its HTTP status, so even a 405 counts as success
    // at this level.
    EXPECT_EQ(reply.HttpPostWithHeaders(strHttp, "{}", {}), 0);  // the proxy's 405 reply
    const std::string strHttps = "https://127.0.0.1:" + std::to_string(s_pServices->HttpsPort()) +
                                 "/translate?api-version=3.0&from=en&to=zh";
    EXPECT_EQ(reply.HttpPostWithHeaders(strHttps, R"([{"Text":"a"}])",
                                        {{"Ocp-Apim-Subscription-Key", "tr-ok"},
                                         {"Ocp-Apim-Subscription-Region", "testregion"}}),
              0);
    // Cleared before the local proxy goes out of scope, and ahead of the ASSERT below, which could
    // leave the test early.
    g_pProxySettings = nullptr;
    // The same reply object served both requests, and the body must now hold the second answer
    // alone.
    EXPECT_EQ(reply.m_strBody, R"([{"translations": [{"text": "[zh]a", "to": "zh"}]}])");
    const std::vector<std::string> log = s_pServices->ProxyLog();
    ASSERT_GE(log.size(), 2u);
    // Plain http is sent to the proxy as an ordinary request with the full URL, while https asks
    // only for a tunnel to host and port.
    EXPECT_EQ(log[log.size() - 2], "POST " + strHttp);
    EXPECT_EQ(log.back(), "CONNECT 127.0.0.1:" + std::to_string(s_pServices->HttpsPort()));
}

TEST_F(OcrServiceTest, ClosingTheWindowDuringAHungRequestDiscardsItSoon) {
    platform::PostQueue queue;
    ServiceSettings settings = Settings("hang");
    settings.m_nTimeout = 30;
    auto pWorker = std::make_unique<COcrWorker>();
    OcrJob job;
    job.image = SomePicture();
    job.settings = settings;
    const std::size_t hung = s_pServices->HungRequests().size();
    ASSERT_TRUE(pWorker->Start(std::move(job), [&queue] { queue.Post({0, WM_OCR_WORKER, 0, 0}); }));
    // Until the request has reached the server, which holds it.
    ASSERT_TRUE(s_pServices->WaitForHungRequests(hung, 30000));
    const auto start = Clock::now();
    pWorker.reset();  // the window's destructor
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.5);
    EXPECT_TRUE(queue.TakeAll().empty());
    // As the program does before it ends: the let-go thread winds its request down, so that
    // nothing of it is still held when the leak checker looks at the end of the process.
    COcrWorker::WaitForWorkerThreads();
    EXPECT_TRUE(queue.TakeAll().empty());
}

}  // namespace
