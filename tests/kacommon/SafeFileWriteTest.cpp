// Whole-file writes that never leave a file half-written.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "kacommon/SafeFileWrite.h"

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::size_t EntriesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(SafeFileWrite, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    CTempDir dir;
    const std::string path = dir.File("picture.png");
    std::string error;
    ASSERT_TRUE(WriteFileSafely(path, Bytes("first"), error)) << error;
    EXPECT_EQ(ReadBytes(path), "first");
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteFileSafely(path, Bytes("second, longer"), error)) << error;
    EXPECT_EQ(ReadBytes(path), "second, longer");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesIn(std::filesystem::path(path).parent_path()), 1u) << "no temporary left";
}

TEST(SafeFileWrite, FailsWithAReasonAndLeavesNothingWhenTheFolderIsMissing) {
    CTempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileSafely(dir.File("missing/picture.png"), Bytes("x"), error));
    EXPECT_EQ(error, "No such file or directory");
}

TEST(SafeFileWrite, RefusesToReplaceAFolder) {
    CTempDir dir;
    std::filesystem::create_directory(dir.File("folder.png"));
    std::string error;
    EXPECT_FALSE(WriteFileSafely(dir.File("folder.png"), Bytes("x"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.png")));
}

// WriteFileSafely as a user whom file permissions bind: this process, or when it runs as
// root (whom they do not bind) a child that has become "nobody". Its result and error.
std::pair<bool, std::string> WriteAsUnprivilegedUser(const std::string& path,
                                                     const std::string& data) {
    std::string error;
    if (geteuid() != 0) {
        const bool written = WriteFileSafely(path, Bytes(data), error);
        return {written, error};
    }
    int fds[2];
    if (pipe(fds) != 0) return {true, "pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        const bool written = WriteFileSafely(path, Bytes(data), error);
        [[maybe_unused]] ssize_t n = write(fds[1], error.data(), error.size());
        _exit(written ? 1 : 0);
    }
    close(fds[1]);
    char text[256];
    const ssize_t n = read(fds[0], text, sizeof text);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return {true, "could not become nobody"};
    return {WEXITSTATUS(status) == 1, std::string(text, std::size_t(std::max<ssize_t>(n, 0)))};
}

TEST(SafeFileWrite, AnUnwritableFolderKeepsTheOldFileWhole) {
    CTempDir dir;
    const std::string path = dir.File("picture.png");
    WriteBytes(path, "old picture");
    const auto folder = std::filesystem::path(path).parent_path();
    chmod(folder.c_str(), 0555);
    const auto [written, error] = WriteAsUnprivilegedUser(path, "new picture");
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "Permission denied");
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), "old picture");
    EXPECT_EQ(EntriesIn(folder), 1u);
}

// The write is cut short by the file-size limit, whose signal is turned into the end a
// kill -9 would give: nothing of the program runs after it.
void SaveAndDieHalfway(const std::string& path) {
    const rlimit noCore{0, 0}, oneMegabyte{1 << 20, 1 << 20};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &oneMegabyte);
    signal(SIGXFSZ, [](int) { kill(getpid(), SIGKILL); });
    const std::vector<std::uint8_t> picture(4 << 20, 0x5A);
    std::string error;
    WriteFileSafely(path, picture, error);
    std::_Exit(0);
}

TEST(SafeFileWrite, AProcessKilledWhileSavingLeavesNoFileBehind) {
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
        CTempDir dir;
        const std::string path = dir.File("picture.png");
        if (replacing) WriteBytes(path, "old picture");
        EXPECT_EXIT(SaveAndDieHalfway(path), ::testing::KilledBySignal(SIGKILL), "");
        const auto folder = std::filesystem::path(path).parent_path();
        EXPECT_EQ(EntriesIn(folder), replacing ? 1u : 0u) << "no temporary file is left";
        if (replacing) {
            EXPECT_EQ(ReadBytes(path), "old picture");
        }
    }
}

// What the write asks of the system, seen by strace: after the file has its name, the
// folder is flushed too (else a crash can lose the new name, or the old file with it);
// the umask is never set (setting it to read it changes it for every thread at once).
TEST(SafeFileWrite, FlushesTheFolderAfterTheNameAndLeavesTheUmaskAlone) {
    if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    CTempDir dir;
    const std::string log = dir.File("trace");
    // The first case of this suite, traced in a run of its own (where the leak checker,
    // which cannot work under a tracer, stays off).
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    const std::string command =
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -y -o " + log +
        " -e trace=umask,fsync,fdatasync,rename,renameat,renameat2,link,linkat " + self +
        " --gtest_filter=SafeFileWrite.WritesANewFileAndReplacesAnOldOneKeepingItsMode"
        " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream lines(ReadBytes(log));
    int published = 0, flushedAfter = 0;
    std::string folderAwaited;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("umask("), std::string::npos) << line;
        const std::size_t target = line.find("/picture.png\"");
        if (target != std::string::npos &&
            (line.find("link") != std::string::npos || line.find("rename") != std::string::npos)) {
            ++published;
            const std::size_t quote = line.rfind('"', target);
            folderAwaited = line.substr(quote + 1, target - quote - 1);
        } else if (!folderAwaited.empty() && line.find("fsync(") != std::string::npos &&
                   line.find("<" + folderAwaited + ">") != std::string::npos) {
            ++flushedAfter;
            folderAwaited.clear();
        }
    }
    EXPECT_EQ(published, 2) << "a new file and its replacement";
    EXPECT_EQ(flushedAfter, 2) << ReadBytes(log);
}

}  // namespace
