// Waiting for what another process does to files: the kernel reports (inotify) each name
// made, moved in, written or touched in the folder, and the condition is looked at again
// then, so nothing is polled and nothing waits for a time.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace tests {

// True once condition holds, looked at first and after each change in folder; false when
// it still does not after timeoutMs.
inline bool WaitInFolder(const std::filesystem::path& folder,
                         const std::function<bool()>& condition, int timeoutMs) {
    using namespace std::chrono;
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return condition();
    // Watched before the first look, so that a change in between is not missed.
    const bool watched =
        inotify_add_watch(fd, folder.c_str(),
                          IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB) >= 0;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    bool held = condition();
    while (watched && !held) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) break;
        pollfd events{fd, POLLIN, 0};
        if (poll(&events, 1, int(left)) < 0 && errno != EINTR) break;
        char buffer[4096];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        held = condition();
    }
    close(fd);
    return held;
}

// True once path exists, false when it does not after timeoutMs.
inline bool WaitForFile(const std::filesystem::path& path, int timeoutMs) {
    return WaitInFolder(
        path.parent_path(), [&] { return std::filesystem::exists(path); }, timeoutMs);
}

}  // namespace tests
