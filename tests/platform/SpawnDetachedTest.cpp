/*
 * Starts programs through platform::SpawnDetached and checks both the result it reports and what
 * it leaves behind. A file made by touch proves that the program ran, and waitpid shows that the
 * caller has no child to reap, after success and failure alike.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/Process.h"
#include "tests/WaitInFolder.h"

namespace {

namespace fs = std::filesystem;

// True when this process has no child left, ended or running.
bool HasNoChildren() {
    errno = 0;
    // With WNOHANG, 0 means a child still runs and a pid means one had ended; only -1 with ECHILD
    // means none.
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(SpawnDetached, RunsTheProgramAndLeavesNoChildBehind) {
    fs::path marker = fs::temp_directory_path() / ("spawn-test-" + std::to_string(getpid()));
    fs::remove(marker);
    ASSERT_TRUE(platform::SpawnDetached({"touch", marker.string()}));
    EXPECT_TRUE(HasNoChildren()) << "the started program must not be our child";
    EXPECT_TRUE(tests::WaitForFile(marker, 10000));
    fs::remove(marker);
}

TEST(SpawnDetached, ReportsAProgramThatCannotBeStarted) {
    EXPECT_FALSE(platform::SpawnDetached({}));
    EXPECT_FALSE(platform::SpawnDetached({"tesselshot-no-such-program"}));
    fs::path notExecutable =
        fs::temp_directory_path() / ("spawn-plain-" + std::to_string(getpid()));
    {
        // fopen creates the file without execute permission, so it exists but exec refuses it.
        std::FILE* f = std::fopen(notExecutable.c_str(), "w");
        std::fclose(f);
    }
    EXPECT_FALSE(platform::SpawnDetached({notExecutable.string()}));
    fs::remove(notExecutable);
    EXPECT_TRUE(HasNoChildren());
}

}  // namespace
