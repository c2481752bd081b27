/*
 * Runs the program's single loop over one shared state: the posted messages, the timers and the
 * map from handles to windows. PumpEvents dispatches what is ready, sleeps in poll until the
 * display connection, the post queue's descriptor or the next timer wakes it, and dispatches
 * again. Windows are reached through their handles, looked up just before the call, because a
 * handler may destroy other windows or its own. Modal loops nest when a handler runs one, which
 * calls PumpEvents again from inside the outer round.
 */
#include "platform/EventLoop.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <unordered_map>
#include <vector>

#include "platform/Backend.h"
#include "platform/PostQueue.h"
#include "platform/Wnd.h"
#include "platform/WindowRegistry.h"

namespace platform {
namespace {

struct LoopState {
    PostQueue posts;
    TimerQueue timers;
    std::unordered_map<WindowHandle, CWnd*> windows;
    WindowHandle nextHandle = 1;
};

LoopState& State() {
    static LoopState state;
    return state;
}

void DispatchPosted() {
    for (const PostedMessage& m : State().posts.TakeAll())
        if (CWnd* window = FromHandle(m.window)) window->OnMessage(m.message, m.wParam, m.lParam);
}

void DispatchTimers() {
    LoopState& state = State();
    for (const TimerQueue::Due& due : state.timers.TakeDue(GetTickCount64())) {
        // An earlier handler of this round may have killed this timer or its window.
        if (!state.timers.IsSet(due.window, due.id)) continue;
        CWnd* window = FromHandle(due.window);
        if (!window) continue;
        if (due.id >= kBackendTimerBase)
            CurrentBackend().OnBackendTimer(*window, due.id);
        else
            window->OnTimer(due.id);
    }
}

// Set by the signal handler, which may only write to the wake-up descriptor; the loop
// turns it into the message.
volatile std::sig_atomic_t s_terminationSignals = 0;
int s_terminationWakeFd = -1;
PostedMessage s_terminationMessage{};
bool s_terminationPosted = false;

// The first signal only sets the flag and wakes the loop. A second one, whichever of the handled
// kinds it is, restores the default action and raises itself again; the signal is blocked while
// its handler runs, so it ends the process as the handler returns.
void OnTerminationSignal(int signal) {
    if (s_terminationSignals > 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    s_terminationSignals = 1;
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(s_terminationWakeFd, &one, sizeof one);
}

void DispatchTermination() {
    // The signal flag is never cleared, so s_terminationPosted is what keeps the message from
    // being posted again in every round.
    if (!s_terminationSignals || s_terminationPosted) return;
    s_terminationPosted = true;
    State().posts.Post(s_terminationMessage);
}

void DispatchIdle() {
    // A handler may destroy windows, its own included: look each one up again.
    std::vector<WindowHandle> handles;
    handles.reserve(State().windows.size());
    for (const auto& [handle, window] : State().windows) handles.push_back(handle);
    for (WindowHandle handle : handles)
        if (CWnd* window = FromHandle(handle)) window->OnIdle();
}

// Termination comes before the posted messages so that its message can go out in the same round;
// the flush comes last so that requests made by the handlers are sent before the loop sleeps.
void DispatchReady() {
    DispatchTermination();
    CurrentBackend().DispatchEvents();
    DispatchPosted();
    DispatchTimers();
    DispatchIdle();
    CurrentBackend().Flush();
}

void Wait(int timeoutMs) {
    // Events already read from the connection no longer make its descriptor readable, so poll
    // would sleep over them.
    if (CurrentBackend().HasQueuedEvents()) return;
    if (auto untilTimer = State().timers.MsUntilNext(GetTickCount64())) {
        // The nearer limit wins: -1 with a timer due in 30 ms waits 30, while a limit of 10 stays
        // 10.
        if (timeoutMs < 0 || *untilTimer < timeoutMs) timeoutMs = int(*untilTimer);
    }
    pollfd fds[2] = {{CurrentBackend().ConnectionFd(), POLLIN, 0}, {State().posts.WakeFd(), POLLIN, 0}};
    poll(fds, 2, timeoutMs);
}

}  // namespace

bool InitPlatform(bool deferInputMethod, std::string* whyNot) {
    std::string reason;
    const bool connected = ConnectBackend(!deferInputMethod, reason);
    if (whyNot) *whyNot = reason;
    return connected;
}

void OpenInputMethod() { CurrentBackend().OpenInputMethod(); }

void ShutdownPlatform() { DisconnectBackend(); }

WindowHandle RegisterWindow(CWnd* window) {
    LoopState& state = State();
    // Counting up without reuse keeps a stale handle from reaching a newer window.
    WindowHandle hWnd = state.nextHandle++;
    state.windows[hWnd] = window;
    return hWnd;
}

void UnregisterWindow(WindowHandle hWnd) {
    State().windows.erase(hWnd);
    State().timers.KillAll(hWnd);
}

CWnd* FromHandle(WindowHandle hWnd) {
    auto& windows = State().windows;
    auto it = windows.find(hWnd);
    return it == windows.end() ? nullptr : it->second;
}

void PostMessage(WindowHandle hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    State().posts.Post({hWnd, message, wParam, lParam});
}

std::intptr_t SendMessage(WindowHandle hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* window = FromHandle(hWnd);
    return window ? window->OnMessage(message, wParam, lParam) : 0;
}

void CWnd::SetTimer(std::uintptr_t id, UINT periodMs) {
    if (m_hWnd) State().timers.Set(m_hWnd, id, periodMs, GetTickCount64());
}

void CWnd::KillTimer(std::uintptr_t id) { State().timers.Kill(m_hWnd, id); }

void CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    platform::PostMessage(m_hWnd, message, wParam, lParam);
}

std::int64_t GetTickCount64() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void FlushDisplay() { CurrentBackend().Flush(); }

void PostOnTerminationSignal(WindowHandle window, UINT message, WPARAM wParam) {
    // The message and the descriptor are set before the handlers are installed, since a signal may
    // arrive right after.
    s_terminationMessage = PostedMessage{window, message, wParam, 0};
    s_terminationWakeFd = State().posts.WakeFd();
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void PumpEvents(int timeoutMs) {
    DispatchReady();
    Wait(timeoutMs);
    DispatchReady();
}

int ModalLoop::Run() {
    m_bRunning = true;
    m_bEnded = false;
    while (!m_bEnded) PumpEvents(-1);
    m_bRunning = false;
    return m_nResult;
}

void ModalLoop::End(int result) {
    m_nResult = result;
    m_bEnded = true;
    // Without the wake, an End called during the first dispatch of PumpEvents would leave the loop
    // asleep in poll until something else arrived.
    State().posts.Wake();
}

}  // namespace platform
