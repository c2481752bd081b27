/*
 * Tests the path helpers used for saving and the PNG writer itself. The path tests only compare
 * strings. The writing test saves a small picture into a temporary directory, decodes the file and
 * compares colours, then reuses the picture and the error string for a save that must fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ui/PngDecode.h"
#include "ui/SavePicture.h"

namespace {

// The extension must be wholly lower or wholly upper case to count; a mixed one gets a second
// extension.
TEST(SavePicture, PngIsAppendedUnlessThePathEndsInLowerOrUpperCasePng) {
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"/tmp/picture.png", L"/tmp/picture.png"},
        {L"/tmp/picture.PNG", L"/tmp/picture.PNG"},
        {L"/tmp/picture.Png", L"/tmp/picture.Png.png"},
        {L"/tmp/picture.pNG", L"/tmp/picture.pNG.png"},
        {L"/tmp/picture", L"/tmp/picture.png"},
        {L"/tmp/picture.jpg", L"/tmp/picture.jpg.png"},
        {L"png", L"png.png"},
        {L".png", L".png"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithPngExtension(c.path), c.expected) << c.path;
}

// The root keeps its slash, and a bare file name gives an empty directory.
TEST(SavePicture, DirectoryOfAPath) {
    EXPECT_EQ(DirectoryOfPath(L"/home/u/pictures/a.png"), L"/home/u/pictures");
    EXPECT_EQ(DirectoryOfPath(L"/a.png"), L"/");
    EXPECT_EQ(DirectoryOfPath(L"a.png"), L"");
}

TEST(SavePicture, WritesAFileThatReadsBackAsThePicture) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessel-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    CImage picture;
    ASSERT_TRUE(picture.Create(3, 2, 32));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            BYTE* p = picture.GetPixelAddress(x, y);
            // Blue changes with x and green with y, so swapped rows or columns would show. Alpha
            // is left out of the comparison below.
            p[0] = BYTE(10 * x), p[1] = BYTE(100 + y), p[2] = 7, p[3] = 0;
        }
    const std::wstring path = (dir / "saved.png").wstring();
    std::string error;
    ASSERT_TRUE(SavePicturePng(picture, path, error)) << error;
    std::ifstream in(dir / "saved.png", std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    CImage decoded;
    ASSERT_TRUE(DecodePng(bytes, decoded));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(decoded.GetPixelAddress(x, y)[c], picture.GetPixelAddress(x, y)[c]);
    // The parent folder is absent and is not created, so the save fails with the system's message.
    EXPECT_FALSE(SavePicturePng(picture, (dir / "no/such/folder.png").wstring(), error));
    EXPECT_EQ(error, "No such file or directory");
    std::filesystem::remove_all(dir);
}

}  // namespace
