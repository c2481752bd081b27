// Starting other programs: always directly with an argument vector, never through a shell,
// so no argument can change what is run.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (looked up on PATH) detached from this process: in its own session, with
// its output discarded, not waited for. False when it cannot be started.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace platform
