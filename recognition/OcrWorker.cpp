#include "recognition/OcrWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"
#include "recognition/OcrEngine.h"

// What the worker thread and the window's side share: the reports not yet dispatched and
// the cancel flag. The worker reports into it as OcrWork's sink.
struct COcrWorker::Shared : IOcrWorkSink {
    enum class Kind { Status, Lines, Finished };
    struct Event {
        Kind kind;
        std::wstring strText;
        RecognisedLines lines;
    };

    std::atomic<bool> bCancel{false};
    Notify notify;
    std::mutex mutex;
    std::deque<Event> events;

    void Push(Event event) {
        {
            std::lock_guard lock(mutex);
            if (bCancel.load()) return;
            events.push_back(std::move(event));
        }
        notify();
    }
    void SetStatusText(const std::wstring& strText) override { Push({Kind::Status, strText, {}}); }
    void TakeLines(RecognisedLines lines) override { Push({Kind::Lines, {}, std::move(lines)}); }
};

namespace {

// Worker threads that have not yet ended, stopped ones included: the process waits for them
// before it ends, so that none is cut off inside the engine while it is being torn down.
std::mutex g_threadsMutex;
std::condition_variable g_threadsEnded;
int g_nThreadsRunning = 0;
// The stopped ones, kept to be joined: a thread counts itself ended before it has exited,
// and its libraries' per-thread state (the TLS library's) goes only as it exits. Never
// destroyed: a process that ends without WaitForWorkerThreads cuts them off as it would
// detached ones (destroying a std::thread not joined would abort it).
std::vector<std::thread>& StoppedThreads() {
    static auto* s_pThreads = new std::vector<std::thread>;
    return *s_pThreads;
}

void CountThreadStarted() {
    std::lock_guard lock(g_threadsMutex);
    ++g_nThreadsRunning;
}

void CountThreadEnded() {
    std::lock_guard lock(g_threadsMutex);
    --g_nThreadsRunning;
    g_threadsEnded.notify_all();
}

}  // namespace

COcrWorker::COcrWorker() = default;

COcrWorker::~COcrWorker() {
    Stop();
}

COcrWorker::Notify COcrWorker::PostTo(platform::WindowHandle hWnd, UINT nMessage) {
    return [hWnd, nMessage] { platform::PostMessage(hWnd, nMessage, 0, 0); };
}

void COcrWorker::OcrWorkerThread(std::shared_ptr<Shared> shared, OcrJob job) {
    // The first recognition loads the engine here, off the UI thread.
    if (OcrEngineWork work = OcrEngine())
        work(job, *shared, &shared->bCancel);
    else
        shared->SetStatusText(g_szOcrEngineMissing);
    shared->Push({Shared::Kind::Finished, {}, {}});
    // What the thread holds goes before it counts as ended.
    job = OcrJob();
    shared.reset();
    CountThreadEnded();
}

bool COcrWorker::Start(OcrJob job, Notify notify) {
    if (m_bRunning || !notify) return false;
    auto shared = std::make_shared<Shared>();
    shared->notify = std::move(notify);
    CountThreadStarted();
    try {
        m_pThread = std::make_unique<std::thread>(OcrWorkerThread, shared, std::move(job));
    } catch (const std::system_error&) {
        CountThreadEnded();
        return false;
    }
    m_shared = std::move(shared);
    m_bRunning = true;
    return true;
}

void COcrWorker::Dispatch(IOcrReceiver& receiver) {
    if (!m_shared) return;
    std::deque<Shared::Event> events;
    {
        std::lock_guard lock(m_shared->mutex);
        events.swap(m_shared->events);
    }
    for (Shared::Event& event : events) {
        switch (event.kind) {
            case Shared::Kind::Status:
                receiver.OnOcrStatus(event.strText);
                break;
            case Shared::Kind::Lines: {
                std::vector<OcrLine> lines(event.lines.size());
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const RecognisedLine& found = event.lines[i];
                    lines[i].m_bTranslated = found.bTranslated;
                    lines[i].Layout(receiver.OcrLineOwner(), found.strText, found.nLeft, found.nTop,
                                    found.nWidth, found.nHeight, 1);
                }
                receiver.OnOcrLines(std::move(lines));
                break;
            }
            case Shared::Kind::Finished:
                // The thread's last act was to report this; it ends at once.
                if (m_pThread && m_pThread->joinable()) m_pThread->join();
                m_pThread.reset();
                m_shared.reset();
                m_bRunning = false;
                receiver.OnOcrFinished();
                return;
        }
    }
}

void COcrWorker::Stop() {
    if (m_shared) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->bCancel.store(true);
        m_shared->events.clear();
    }
    // The thread is let go, not waited for: a request or the first load of the engine may
    // take seconds, and this runs on the UI thread. It owns its job and shares the rest, and
    // after the cancel it reports nothing more (WaitForWorkerThreads waits for its end).
    if (m_pThread && m_pThread->joinable()) {
        std::lock_guard lock(g_threadsMutex);
        StoppedThreads().push_back(std::move(*m_pThread));
    }
    m_pThread.reset();
    m_shared.reset();
    m_bRunning = false;
}

void COcrWorker::WaitForWorkerThreads() {
    std::vector<std::thread> stopped;
    {
        std::unique_lock lock(g_threadsMutex);
        g_threadsEnded.wait(lock, [] { return g_nThreadsRunning == 0; });
        stopped.swap(StoppedThreads());
    }
    for (std::thread& thread : stopped) thread.join();
}
