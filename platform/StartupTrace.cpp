/*
 * Prints each step to stderr with the time elapsed on a clock that wall-time changes cannot move.
 */
#include "platform/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {

void TraceStartup(const char* step) {
    // Looked up on the first call only; later changes to the environment have no effect.
    static const bool enabled = std::getenv("TESSELSHOT_DEBUG") != nullptr;
    if (!enabled) return;
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point first = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
    std::fprintf(stderr, "tesselshot: %7.1f ms %s\n", ms, step);
}

}  // namespace platform
