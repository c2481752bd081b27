#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <initializer_list>
#include <iterator>

#include "kacommon/KaDecrypt.h"
#include "tests/kacommon/TempDir.h"

namespace {

using StringMap = std::map<std::string, std::string>;
using IntMap = std::map<std::string, int>;
using Lines = std::vector<std::string>;

// Short key, so that the expected disk bytes can be worked out by hand: 'A' 'B' 'C' 'D'.
constexpr char kKey[] = "ABCD";

std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

StringMap ReadStrings(const std::string& strPath, const char* pszKey = kKey) {
    StringMap values;
    EXPECT_TRUE(KaDecrypt::EncryptFile_2_map_string(strPath.c_str(), pszKey, '=', values));
    return values;
}

IntMap ReadInts(const std::string& strPath) {
    IntMap values;
    KaDecrypt::EncryptFile_2_map_int(strPath.c_str(), kKey, '=', values);
    return values;
}

// Lines written, the exact bytes on disk, and the pairs read back.
struct DiskCase {
    const char* pszName;
    Lines lines;
    std::string strDisk;
    StringMap expected;
    friend void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.pszName; }
};

class KaDecryptDiskTest : public testing::TestWithParam<DiskCase> {};

TEST_P(KaDecryptDiskTest, WritesExactBytesAndReadsThemBack) {
    const DiskCase& c = GetParam();
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile(c.lines, kKey, strPath.c_str()));
    EXPECT_EQ(ReadBytes(strPath), c.strDisk);
    EXPECT_EQ(ReadStrings(strPath), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KaDecryptDiskTest,
    testing::Values(
        DiskCase{"PlainXor", {"a=1"}, Bytes({0x20, 0x7F, 0x72, 0x4E}), {{"a", "1"}}},
        // 'A' ^ 'A' would be 0x00, so the byte is stored as it is.
        DiskCase{"ZeroResultKeepsByte", {"A=1"}, Bytes({0x41, 0x7F, 0x72, 0x4E}), {{"A", "1"}}},
        // 'K' ^ 'A' is 0x0A: stored LF, CR LF on disk; the key position counts it once.
        DiskCase{
            "StoredLineFeedIsCrLf", {"K=1"}, Bytes({0x0D, 0x0A, 0x7F, 0x72, 0x4E}), {{"K", "1"}}},
        // 'L' ^ 'A' is 0x0D: a CR not followed by LF is read as itself.
        DiskCase{"LoneCarriageReturn", {"L=1"}, Bytes({0x0D, 0x7F, 0x72, 0x4E}), {{"L", "1"}}},
        // Then 'H' ^ 'B' is 0x0A: CR CR LF on disk reads as stored CR, LF.
        DiskCase{
            "CrThenCrLf", {"LH=1"}, Bytes({0x0D, 0x0D, 0x0A, 0x7E, 0x75, 0x4B}), {{"LH", "1"}}},
        // The key position runs on across lines: "c" is scrambled with 'B', not 'A'.
        DiskCase{"KeyRunsOverWholeFile",
                 {"ab=1", "c=2"},
                 Bytes({0x20, 0x20, 0x7E, 0x75, 0x4B, 0x21, 0x7E, 0x76, 0x4B}),
                 {{"ab", "1"}, {"c", "2"}}},
        DiskCase{"LineEndsAtNul",
                 {std::string("a=1\0zz", 6)},
                 Bytes({0x20, 0x7F, 0x72, 0x4E}),
                 {{"a", "1"}}},
        DiskCase{"EmptyListEmptyFile", {}, "", {}}),
    [](const testing::TestParamInfo<DiskCase>& info) { return info.param.pszName; });

// Plain lines written with the writer, and what each reader makes of them.
struct ReadCase {
    const char* pszName;
    Lines lines;
    StringMap strings;
    IntMap ints;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.pszName; }
};

class KaDecryptReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(KaDecryptReadTest, BothReaders) {
    const ReadCase& c = GetParam();
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile(c.lines, kKey, strPath.c_str()));
    EXPECT_EQ(ReadStrings(strPath), c.strings);
    EXPECT_EQ(ReadInts(strPath), c.ints);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KaDecryptReadTest,
    testing::Values(
        ReadCase{"RoundTrip", {"a=1", "b=2"}, {{"a", "1"}, {"b", "2"}}, {{"a", 1}, {"b", 2}}},
        ReadCase{"FirstOccurrenceWins", {"a=1", "a=2"}, {{"a", "1"}}, {{"a", 1}}},
        // The line end after "junk" finds an empty value and keeps the key text.
        ReadCase{"LineWithoutSeparatorContinues",
                 {"junk", "key=5"},
                 {{"junkkey", "5"}},
                 {{"junkkey", 5}}},
        // A value is everything after the first separator, later separators included.
        ReadCase{"LaterSeparatorsBelongToTheValue",
                 {"x==y", "proxyPassword=pa=ss==", "n=1=2"},
                 {{"x", "=y"}, {"proxyPassword", "pa=ss=="}, {"n", "1=2"}},
                 {}},
        // The value becomes "5k1" while the key stays empty.
        ReadCase{"EmptyKeyNeverPairs", {"=5", "k=1"}, {}, {}},
        ReadCase{"OnlyDigitsAreInts",
                 {"u=12x", "v=-3", "w= 4", "z=007"},
                 {{"u", "12x"}, {"v", "-3"}, {"w", " 4"}, {"z", "007"}},
                 {{"z", 7}}},
        ReadCase{"HugeIntSaturates", {"n=99999999999"}, {{"n", "99999999999"}}, {{"n", INT_MAX}}},
        ReadCase{"EmptyList", {}, {}, {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.pszName; });

// Files put together byte by byte, read with the key "ABCD".
struct RawCase {
    const char* pszName;
    std::string strDisk;
    StringMap expected;
    friend void PrintTo(const RawCase& c, std::ostream* os) { *os << c.pszName; }
};

class KaDecryptRawTest : public testing::TestWithParam<RawCase> {};

TEST_P(KaDecryptRawTest, Reads) {
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    WriteBytes(strPath, GetParam().strDisk);
    EXPECT_EQ(ReadStrings(strPath), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KaDecryptRawTest,
    testing::Values(
        // "a=1" without its line feed: the end of the file finishes the pair.
        RawCase{"LastLineWithoutLineFeed", Bytes({0x20, 0x7F, 0x72}), {{"a", "1"}}},
        // "a=1" LF "b=" then 0x1A before "2" LF: the file ends at 0x1A, so "b" has no value.
        RawCase{"CtrlZEndsFile",
                Bytes({0x20, 0x7F, 0x72, 0x4E, 0x23, 0x7F, 0x1A, 0x71, 0x4E}),
                {{"a", "1"}}},
        // A CR as the last byte is itself: 0x0D ^ 'D' is 'I'.
        RawCase{"CarriageReturnAtEnd", Bytes({0x20, 0x7F, 0x72, 0x0D}), {{"a", "1I"}}},
        // A stored 0xFF ends the file as well.
        RawCase{"StoredFfEndsFile", Bytes({0x20, 0x7F, 0x72, 0xFF, 0x76}), {{"a", "1"}}}),
    [](const testing::TestParamInfo<RawCase>& info) { return info.param.pszName; });

TEST(KaDecrypt, OtherKeyOfSameLengthGivesNoPairs) {
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile(
        {"proxyIP=10.0.0.1", "proxyPort=8080", "proxyType=1"}, kKey, strPath.c_str()));
    EXPECT_TRUE(ReadStrings(strPath, "WXYZ").empty());
}

TEST(KaDecrypt, ReadersAddToCallersMapWithoutReplacing) {
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile({"a=1", "b=2"}, kKey, strPath.c_str()));

    StringMap strings{{"a", "old"}, {"z", "kept"}};
    EXPECT_TRUE(KaDecrypt::EncryptFile_2_map_string(strPath.c_str(), kKey, '=', strings));
    EXPECT_EQ(strings, (StringMap{{"a", "old"}, {"b", "2"}, {"z", "kept"}}));

    IntMap ints{{"a", 9}};
    KaDecrypt::EncryptFile_2_map_int(strPath.c_str(), kKey, '=', ints);
    EXPECT_EQ(ints, (IntMap{{"a", 9}, {"b", 2}}));
}

TEST(KaDecrypt, WriterReplacesExistingFile) {
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    WriteBytes(strPath, "a much longer file than the one that replaces it");
    ::chmod(strPath.c_str(), 0644);
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, kKey, strPath.c_str()));
    EXPECT_EQ(ReadBytes(strPath), Bytes({0x20, 0x7F, 0x72, 0x4E}));
    // The proxy settings can hold a password: the file is its owner's alone.
    struct stat st {};
    ASSERT_EQ(::stat(strPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(KaDecrypt, RefusesNullPathNullOrEmptyKeyAndMissingFile) {
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, kKey, strPath.c_str()));
    const std::string strMissing = dir.File("missing.ini");

    struct Call {
        const char* pszPath;
        const char* pszKey;
    };
    for (const Call& call : {Call{nullptr, kKey}, Call{strPath.c_str(), nullptr},
                             Call{strPath.c_str(), ""}, Call{strMissing.c_str(), kKey}}) {
        StringMap strings;
        EXPECT_FALSE(KaDecrypt::EncryptFile_2_map_string(call.pszPath, call.pszKey, '=', strings));
        EXPECT_TRUE(strings.empty());
        IntMap ints;
        KaDecrypt::EncryptFile_2_map_int(call.pszPath, call.pszKey, '=', ints);
        EXPECT_TRUE(ints.empty());
    }

    EXPECT_FALSE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, kKey, nullptr));
    EXPECT_FALSE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, nullptr, strMissing.c_str()));
    EXPECT_FALSE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, "", strMissing.c_str()));
    EXPECT_FALSE(std::filesystem::exists(strMissing));
    EXPECT_FALSE(
        KaDecrypt::Vector_2_EncryptFile({"a=1"}, kKey, dir.File("no/such/dir.ini").c_str()));
}

// What could stand where a settings file is expected. None of it may block, grow without
// end or be taken for settings: each reads as a missing file.
TEST(KaDecrypt, ReadsOnlyRegularFilesOfBoundedSize) {
    CTempDir dir;
    const std::string strFifo = dir.File("fifo.ini");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    const std::string strZero = dir.File("zero.ini");
    std::filesystem::create_symlink("/dev/zero", strZero);
    const std::string strFolder = dir.File("folder.ini");
    std::filesystem::create_directory(strFolder);
    // A valid file, only too large: its first line would read as a=1.
    const std::string strLarge = dir.File("large.ini");
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, kKey, strLarge.c_str()));
    WriteBytes(strLarge, ReadBytes(strLarge) + std::string(KaDecrypt::kMaxFileBytes, 'x'));

    for (const std::string& strPath : {strFifo, strZero, strFolder, strLarge}) {
        SCOPED_TRACE(strPath);
        StringMap strings;
        EXPECT_FALSE(KaDecrypt::EncryptFile_2_map_string(strPath.c_str(), kKey, '=', strings));
        EXPECT_TRUE(strings.empty());
        IntMap ints;
        KaDecrypt::EncryptFile_2_map_int(strPath.c_str(), kKey, '=', ints);
        EXPECT_TRUE(ints.empty());
    }
}

TEST(KaDecrypt, LinkToARegularFileIsFollowedAndAFileOfTheBoundIsRead) {
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, kKey, strPath.c_str()));
    const std::string strDisk = ReadBytes(strPath);
    // Padded to exactly the bound with stored 0xFF bytes, where reading stops.
    WriteBytes(strPath, strDisk + std::string(KaDecrypt::kMaxFileBytes - strDisk.size(), '\xFF'));
    const std::string strLink = dir.File("link.ini");
    std::filesystem::create_symlink(strPath, strLink);
    EXPECT_EQ(ReadStrings(strLink), (StringMap{{"a", "1"}}));
}

TEST(KaDecrypt, WriterLeavesNoTemporaryFileAndKeepsTheOldFileWhenItCannotReplaceIt) {
    CTempDir dir;
    const std::string strPath = dir.File("settings.ini");
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, kKey, strPath.c_str()));
    ASSERT_TRUE(KaDecrypt::Vector_2_EncryptFile({"b=2"}, kKey, strPath.c_str()));
    EXPECT_EQ(ReadStrings(strPath), (StringMap{{"b", "2"}}));
    const auto nFiles = std::distance(std::filesystem::directory_iterator(dir.File("")),
                                      std::filesystem::directory_iterator());
    EXPECT_EQ(nFiles, 1);
    EXPECT_EQ(std::filesystem::status(strPath).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A folder in the file's place cannot be replaced by a file: nothing changes.
    const std::string strFolder = dir.File("folder.ini");
    std::filesystem::create_directory(strFolder);
    EXPECT_FALSE(KaDecrypt::Vector_2_EncryptFile({"a=1"}, kKey, strFolder.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(strFolder));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")),
                            std::filesystem::directory_iterator()),
              2);
}

}  // namespace
