// Where start-up spends its time: with TESSELSHOT_DEBUG set, each step prints the
// milliseconds since the first one (the start of main), for bug reports on slow starts.
#pragma once

namespace platform {
void TraceStartup(const char* step);
}  // namespace platform
