// The recognition worker of the result window: one thread per window that runs OcrWork
// and never touches a window. What it reports waits in a queue of its own, and the
// worker tells the UI thread through a notification (normally a message posted to the
// window); the UI thread then calls Dispatch, which hands everything over in order:
//
//   OnOcrStatus(text)    any number of times  (SetStatusText)
//   OnOcrLines(lines)    at most once, the finished, laid-out lines
//                        (the window leaves its identifying state, starts timer 8)
//   OnOcrFinished()      exactly once, last   (the worker is gone: m_hWorker = null)
//
// Destroying the worker (the window closes or is replaced) cancels the running request or
// recognition and lets the thread go without waiting: it ends within a fraction of a second
// (loading the engine and its offline models, once per process, cannot be cut short), and
// nothing more is reported. The process waits for such threads before it ends
// (WaitForWorkerThreads).
#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "platform/TimerQueue.h"
#include "recognition/OcrLine.h"
#include "recognition/OcrWork.h"

// Posted to the result window when the worker has something for it; the window answers
// with COcrWorker::Dispatch. wParam and lParam are 0.
inline constexpr UINT WM_OCR_WORKER = WM_USER + 230;

// What the result window implements to receive a recognition, on the UI thread. The
// callbacks must not destroy the worker that calls them.
class IOcrReceiver {
public:
    virtual ~IOcrReceiver() = default;
    virtual void OnOcrStatus(const std::wstring& strText) = 0;
    virtual void OnOcrLines(std::vector<OcrLine> lines) = 0;
    virtual void OnOcrFinished() = 0;
    // The owner the lines are laid out for (OcrLine::m_pOwner).
    virtual COcrViewDlg* OcrLineOwner() { return nullptr; }
};

class COcrWorker {
public:
    // Called on the worker thread each time something waits for Dispatch.
    using Notify = std::function<void()>;

    COcrWorker();
    ~COcrWorker();
    COcrWorker(const COcrWorker&) = delete;
    COcrWorker& operator=(const COcrWorker&) = delete;

    // A notification that posts WM_OCR_WORKER (or nMessage) to the window; a window
    // destroyed meanwhile never receives it.
    static Notify PostTo(platform::WindowHandle hWnd, UINT nMessage = WM_OCR_WORKER);

    // Starts the thread (OcrWorkerThread). False when a worker already runs or no thread
    // can be made; the window then shows g_szOcrThreadFailed.
    bool Start(OcrJob job, Notify notify);

    // UI thread: hands over what the worker has reported so far, in order.
    void Dispatch(IOcrReceiver& receiver);

    // True from Start until OnOcrFinished has been dispatched (m_hWorker not null).
    bool IsRunning() const { return m_bRunning; }

    // Cancels the recognition and returns at once, the thread ending on its own; what it
    // reported and was not dispatched is dropped.
    void Stop();

    // Waits until every worker thread of the process has ended, stopped ones included (and
    // joins those, so that they have exited); for the end of the process, once no window is
    // left to freeze.
    static void WaitForWorkerThreads();

private:
    struct Shared;
    static void OcrWorkerThread(std::shared_ptr<Shared> shared, OcrJob job);

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<std::thread> m_pThread;
    bool m_bRunning = false;
};
