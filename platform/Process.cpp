#include "platform/Process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

constexpr char kOwnVariablePrefix[] = "TESSEL_";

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

// Null-terminated pointer arrays over strings that outlive them.
std::vector<char*> PointersTo(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, kOwnVariablePrefix, sizeof kOwnVariablePrefix - 1) != 0)
            env.emplace_back(*e);
    return env;
}

pid_t StartProcess(const std::string& program, const std::vector<std::string>& argv,
                   ChildStreams streams, bool newSession, const std::vector<std::string>& added) {
    if (program.empty() || argv.empty()) return -1;
    std::vector<std::string> env = ChildEnvironment();
    env.insert(env.end(), added.begin(), added.end());
    std::vector<char*> args = PointersTo(argv), envp = PointersTo(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.input >= 0)
        posix_spawn_file_actions_adddup2(&actions, streams.input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (streams.output >= 0)
        posix_spawn_file_actions_adddup2(&actions, streams.output, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Whatever we hold without close-on-exec, ours or inherited from whoever started us
    // (a pipe a shell reads to its end), is not the child's.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (newSession) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const bool search = program.find('/') == std::string::npos;
    const int rc =
        search ? posix_spawnp(&pid, program.c_str(), &actions, &attr, args.data(), envp.data())
               : posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void DetachFromLauncher() {
    signal(SIGPIPE, SIG_IGN);
    prctl(PR_SET_NAME, program_invocation_short_name);
    close_range(STDERR_FILENO + 1, ~0u, 0);
    [[maybe_unused]] const int rc = chdir("/");
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::string program = FindProgram(argv[0]);
    if (program.empty()) return false;
    const std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> args = PointersTo(argv), envp = PointersTo(env);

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
            // As in StartProcess; closed by the exec, so that the status pipe stays open
            // for reporting a failed one.
            close_range(STDERR_FILENO + 1, ~0u, CLOSE_RANGE_CLOEXEC);
            execve(program.c_str(), args.data(), envp.data());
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
