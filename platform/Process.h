// Starting other programs: always directly with an argument vector, never through a shell,
// so no argument can change what is run.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (looked up on PATH) detached from this process: in its own session, with
// its output discarded, not waited for. It belongs to init from the start, so it never
// stays behind as a zombie of ours. False when it cannot be found or started.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace platform
