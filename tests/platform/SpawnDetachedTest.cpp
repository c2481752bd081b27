/*
 * Checks that SpawnDetached runs a program without leaving a child to reap, and that it returns
 * false when the program cannot be started. A marker file made by touch shows that the program
 * ran.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Process.h"

namespace {

namespace fs = std::filesystem;

// True when this process has no child left, ended or running.
bool HasNoChildren() {
    // A running child would make waitpid return 0 and an ended one its pid; only ECHILD means
    // there is none.
    errno = 0;
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(SpawnDetached, RunsTheProgramAndLeavesNoChildBehind) {
    fs::path marker = fs::temp_directory_path() / ("spawn-test-" + std::to_string(getpid()));
    fs::remove(marker);
    ASSERT_TRUE(platform::SpawnDetached({"touch", marker.string()}));
    EXPECT_TRUE(HasNoChildren()) << "the started program must not be our child";
    // The program runs on its own time, so it gets up to 2 seconds.
    for (int i = 0; i < 200 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker));
    fs::remove(marker);
}

TEST(SpawnDetached, ReportsAProgramThatCannotBeStarted) {
    EXPECT_FALSE(platform::SpawnDetached({}));
    EXPECT_FALSE(platform::SpawnDetached({"tesselshot-no-such-program"}));
    fs::path notExecutable =
        fs::temp_directory_path() / ("spawn-plain-" + std::to_string(getpid()));
    {
        std::FILE* f = std::fopen(notExecutable.c_str(), "w");
        std::fclose(f);
    }
    // fopen creates the file without execute permission, so it exists but cannot be run.
    EXPECT_FALSE(platform::SpawnDetached({notExecutable.string()}));
    fs::remove(notExecutable);
    EXPECT_TRUE(HasNoChildren());
}

}  // namespace
