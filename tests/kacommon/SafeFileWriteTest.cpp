// Whole-file writes that never leave a file half-written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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

TEST(SafeFileWrite, AnUnwritableFolderKeepsTheOldFileWhole) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root; the end-to-end save test covers it";
    CTempDir dir;
    const std::string path = dir.File("picture.png");
    WriteBytes(path, "old picture");
    const auto folder = std::filesystem::path(path).parent_path();
    chmod(folder.c_str(), 0555);
    std::string error;
    EXPECT_FALSE(WriteFileSafely(path, Bytes("new picture"), error));
    EXPECT_EQ(error, "Permission denied");
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), "old picture");
    EXPECT_EQ(EntriesIn(folder), 1u);
}

}  // namespace
