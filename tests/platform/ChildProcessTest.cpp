// What every child of the program starts with: the environment without the program's own
// TESSEL_ settings (keys among them), and none of our descriptors but its standard streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/Process.h"
#include "tests/WaitInFolder.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, which the test below turns into a failure
// of its own.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A descriptor of ours without close-on-exec, as an inherited one would be.
constexpr int kOpenDescriptor = 47;

struct Starter {
    const char* name;
    // Runs the shell script; true once it has ended.
    std::function<bool(const std::string& script)> run;
};

TEST(ChildProcess, SeesNeitherTheProgramsSettingsNorItsDescriptors) {
    const Starter starters[] = {
        {"StartProcess",
         [](const std::string& script) {
             // This child is ours, so it is waited for here; any exit code counts, only an end by
             // a signal does not.
             const pid_t pid = platform::StartProcess("sh", {"sh", "-c", script}, {});
             int status = -1;
             return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
         }},
        {"SpawnDetached",
         [](const std::string& script) {
             // There is no pid to wait on, so the script's end shows only through the file it
             // renames into place.
             return platform::SpawnDetached({"sh", "-c", script});
         }},
    };
    setenv("TESSEL_OCR_KEY", "a-key-that-stays-here", 1);
    setenv("TESSEL_TRANSLATOR_KEY", "another", 1);
    // Shares the letters TESSEL but not the underscore after them, so a filter on a prefix cut too
    // short would drop it and fail the test.
    setenv("TESSELATE_NOT_OURS", "kept", 1);
    // dup2 leaves close-on-exec off on the copy, so the number stays open across exec unless the
    // starter closes it.
    ASSERT_EQ(dup2(open("/dev/null", O_RDONLY), kOpenDescriptor), kOpenDescriptor);
    for (const Starter& starter : starters) {
        SCOPED_TRACE(starter.name);
        const fs::path out = fs::temp_directory_path() /
                             ("child-env-" + std::to_string(getpid()) + "-" + starter.name);
        // A file left from an earlier run would satisfy the wait at once and be read in place of
        // the new one.
        fs::remove(out);
        // Written whole, then renamed: the file appears complete or not at all.
        const std::string script =
            "{ env; if [ -e /proc/self/fd/" + std::to_string(kOpenDescriptor) +
            " ]; then echo DESCRIPTOR-INHERITED; fi; } > '" + out.string() + ".part' && mv '" +
            out.string() + ".part' '" + out.string() + "'";
        ASSERT_TRUE(starter.run(script));
        ASSERT_TRUE(tests::WaitForFile(out, 10000));
        const std::string seen = ReadWhole(out);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.find("TESSEL_"), std::string::npos) << seen;
        EXPECT_NE(seen.find("TESSELATE_NOT_OURS=kept"), std::string::npos);
        // PATH shows that the environment was filtered rather than emptied.
        EXPECT_NE(seen.find("PATH="), std::string::npos);
        EXPECT_EQ(seen.find("DESCRIPTOR-INHERITED"), std::string::npos);
        fs::remove(out);
    }
    // The variables and the descriptor belong to the whole test process, so later tests would meet
    // them too.
    close(kOpenDescriptor);
    unsetenv("TESSEL_OCR_KEY");
    unsetenv("TESSEL_TRANSLATOR_KEY");
    unsetenv("TESSELATE_NOT_OURS");
}

TEST(ChildProcess, GetsTheStreamsItIsGivenAndTheNameItIsGiven) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    // With no operand after the script, sh reports its argv[0] as $0, so the output shows the
    // given name and not /bin/sh.
    const pid_t pid =
        platform::StartProcess("/bin/sh", {"shown-name", "-c", "echo $0"}, {-1, fds[1]});
    // While this end stays open here, a child that wrote nothing would leave the read below
    // waiting for ever.
    close(fds[1]);
    ASSERT_GT(pid, 0);
    char buffer[64] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    // A failed read gives -1, taken as length 0 so that the comparison fails instead of building a
    // huge string.
    EXPECT_EQ(std::string(buffer, std::size_t(std::max<ssize_t>(n, 0))), "shown-name\n");
    EXPECT_EQ(platform::StartProcess("tesselshot-no-such-program", {"x"}, {}), -1);
}

}  // namespace
