#include "platform/Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace platform {
namespace {

// The program file argv0 names, looked up on PATH as a shell would; empty when none.
// Done before forking, since only async-signal-safe calls may follow a fork.
std::string FindProgram(const std::string& argv0) {
    if (argv0.find('/') != std::string::npos)
        return access(argv0.c_str(), X_OK) == 0 ? argv0 : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + argv0;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::string();
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::string program = FindProgram(argv[0]);
    if (program.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    // The grandchild reports a failed exec through this pipe; a successful one closes it.
    int status[2];
    if (devNull < 0 || pipe2(status, O_CLOEXEC) != 0) {
        if (devNull >= 0) close(devNull);
        return false;
    }

    // Started twice over: the middle process ends at once and is reaped here, so the
    // program itself belongs to init from the start and never lingers as our zombie.
    pid_t middle = fork();
    if (middle == 0) {
        // Its own session: closing our terminal or ending our process leaves it running.
        setsid();
        pid_t child = fork();
        if (child == 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execve(program.c_str(), args.data(), environ);
            int error = errno;
            [[maybe_unused]] ssize_t n = write(status[1], &error, sizeof error);
            _exit(127);
        }
        if (child < 0) {
            int error = errno;
            [[maybe_unused]] ssize_t n = write(status[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(status[1]);
    close(devNull);
    bool started = false;
    if (middle > 0) {
        while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t n;
        while ((n = read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = n == 0;  // closed by the exec
    }
    close(status[0]);
    return started;
}

}  // namespace platform
