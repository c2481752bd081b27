// --help and --version as a user types them in a terminal without a display: the text on
// standard output, status 0, nothing else. Any other argument still ends the program at
// once, silently.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    close(fd);
    return text;
}

// The built program with these arguments, no DISPLAY and its settings folder in config.
ProgramRun RunProgram(std::vector<std::string> args, const std::string& config) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    args.insert(args.begin(), TESSELSHOT_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string home = "XDG_CONFIG_HOME=" + config;
    char* envp[] = {home.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    ProgramRun run;
    run.out = ReadAll(out[0]);
    run.err = ReadAll(err[0]);
    int status = 0;
    if (rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

TEST(InfoOptions, HelpAndVersionPrintAndEndWithoutADisplay) {
    const std::string config =
        (std::filesystem::temp_directory_path() / ("tessel-info-" + std::to_string(getpid())))
            .string();
    struct Case {
        std::vector<std::string> args;
        std::string outStart;  // empty: nothing printed at all
    } cases[] = {
        {{"--help"}, "Usage: tesselshot userID=ID\n"},
        {{"--version"}, "tesselshot " TESSEL_VERSION "\n"},
        // Anything else is a start without the launch token: it ends at once, silently.
        {{"--help", "--version"}, ""},
        {{"-h"}, ""},
        {{"help"}, ""},
        {{"--Version"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ProgramRun run = RunProgram(c.args, config);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        if (c.outStart.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart) << run.out;
        EXPECT_FALSE(std::filesystem::exists(config)) << "nothing may be touched";
    }
    // The version is the one line, and the usage names the launch token's purpose.
    EXPECT_EQ(RunProgram({"--version"}, config).out, "tesselshot " TESSEL_VERSION "\n");
    EXPECT_NE(RunProgram({"--help"}, config).out.find("\"userID=\""), std::string::npos);
}

}  // namespace
