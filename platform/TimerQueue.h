// Timers keyed by (window, id) with SetTimer/KillTimer semantics: setting an existing
// timer replaces it, a timer repeats until killed, and a late timer fires once, not once
// per missed period. Times are milliseconds of a monotonic clock.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

using WindowHandle = std::uint64_t;

class TimerQueue {
public:
    struct Due {
        WindowHandle window;
        std::uintptr_t id;
    };

    void Set(WindowHandle window, std::uintptr_t id, std::uint32_t periodMs, std::int64_t nowMs);
    void Kill(WindowHandle window, std::uintptr_t id);
    void KillAll(WindowHandle window);

    // Timers due at nowMs, oldest deadline first; each is re-armed one period after now.
    std::vector<Due> TakeDue(std::int64_t nowMs);
    // Milliseconds until the next deadline (0 when overdue), none when no timer is set.
    std::optional<std::int64_t> MsUntilNext(std::int64_t nowMs) const;
    // Whether the timer still exists: a handler may kill the timers of others it fires with.
    bool IsSet(WindowHandle window, std::uintptr_t id) const;

private:
    struct Timer {
        WindowHandle window;
        std::uintptr_t id;
        std::uint32_t periodMs;
        std::int64_t dueMs;
    };
    std::vector<Timer> m_timers;
};

}  // namespace platform
