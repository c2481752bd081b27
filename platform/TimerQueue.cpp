/*
 * Keeps timers in an unsorted vector and reads no clock: the caller passes the time in, learns
 * from MsUntilNext how long it may wait, and collects what is due with TakeDue. TakeDue re-arms
 * timers before their handlers can run, so a Kill from a handler sticks.
 */
#include "platform/TimerQueue.h"

#include <algorithm>

namespace platform {

void TimerQueue::Set(WindowHandle window, std::uintptr_t id, std::uint32_t periodMs,
                     std::int64_t nowMs) {
    // Keeps at most one entry per (window, id); setting again restarts the period.
    Kill(window, id);
    m_timers.push_back({window, id, periodMs, nowMs + periodMs});
}

void TimerQueue::Kill(WindowHandle window, std::uintptr_t id) {
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == window && t.id == id; });
}

void TimerQueue::KillAll(WindowHandle window) {
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == window; });
}

std::vector<TimerQueue::Due> TimerQueue::TakeDue(std::int64_t nowMs) {
    std::vector<Timer*> due;
    for (Timer& t : m_timers)
        if (t.dueMs <= nowMs) due.push_back(&t);
    // Stable, so equal deadlines keep the order in which the timers were set.
    std::stable_sort(due.begin(), due.end(),
                     [](const Timer* a, const Timer* b) { return a->dueMs < b->dueMs; });
    std::vector<Due> result;
    result.reserve(due.size());
    for (Timer* t : due) {
        result.push_back({t->window, t->id});
        // Counted from now, not from the old deadline: period 100, due at 1000, taken at 1350
        // gives 1450.
        t->dueMs = nowMs + t->periodMs;
    }
    return result;
}

std::optional<std::int64_t> TimerQueue::MsUntilNext(std::int64_t nowMs) const {
    if (m_timers.empty()) return std::nullopt;
    std::int64_t next = m_timers.front().dueMs;
    for (const Timer& t : m_timers) next = std::min(next, t.dueMs);
    return std::max<std::int64_t>(0, next - nowMs);
}

bool TimerQueue::IsSet(WindowHandle window, std::uintptr_t id) const {
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const Timer& t) { return t.window == window && t.id == id; });
}

}  // namespace platform
