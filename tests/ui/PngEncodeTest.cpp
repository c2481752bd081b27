// The PNG encoder: what it writes must read back, with libpng and with an independent
// reader, as exactly the picture's pixels, for every filter, band split and image layout.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "ui/PngDecode.h"
#include "ui/PngEncode.h"

namespace {

// A picture with what screens have: flat areas, sharp edges, gradients and noise.
CImage MakePicture(int width, int height, int bpp, bool topDown, unsigned seed) {
    CImage image;
    // A negative height asks CImage for rows stored from the top down. GetPixelAddress() hides the
    // difference, so the same seed gives the same picture in both layouts.
    EXPECT_TRUE(image.Create(width, topDown ? -height : height, bpp));
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            // Cells of 37 x 23 pixels take the four kinds in turn along both axes. At (80, 30) the
            // sum is 2 + 1 = 3, the nearly flat kind.
            const int region = (x / 37 + y / 23) % 4;
            BYTE b = 0, g = 0, r = 0;
            if (region == 0) b = 240, g = 240, r = 240;
            if (region == 1) b = BYTE(x), g = BYTE(y), r = BYTE(x + y);
            if (region == 2) b = BYTE(random()), g = BYTE(random()), r = BYTE(random());
            if (region == 3) b = 30, g = BYTE(120 + (x % 3)), r = 200;
            p[0] = b, p[1] = g, p[2] = r;
            if (bpp == 32) p[3] = BYTE(random());  // ignored: the file is opaque
        }
    }
    return image;
}

// Alpha is left out of the comparison, since the file does not keep it. An ASSERT here leaves only
// this function, at the first pixel that differs, so a wrong picture does not print thousands of
// failures.
void ExpectSamePixels(const CImage& expected, const CImage& actual) {
    ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
    ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
    ASSERT_EQ(actual.GetBPP(), 24) << "an opaque file reads as 24 bits";
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(actual.GetPixelAddress(x, y)[c], expected.GetPixelAddress(x, y)[c])
                    << "at (" << x << ", " << y << ") channel " << c;
}

std::string RgbBytes(const CImage& image) {
    std::string rgb;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const BYTE* p = image.GetPixelAddress(x, y);
            rgb += char(p[2]), rgb += char(p[1]), rgb += char(p[0]);
        }
    return rgb;
}

// The pixels as the independent reader sees them; empty when it rejects the file.
std::string ReadWithSecondDecoder(const std::vector<std::uint8_t>& png) {
    // The process id keeps test processes that run side by side from writing to the same file.
    const std::string path = std::filesystem::temp_directory_path() /
                             ("tessel-png-" + std::to_string(getpid()) + ".png");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the reader starts.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string command = std::string("python3 ") + PNG_TO_RGB_SCRIPT + " " + path;
    std::string rgb;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) rgb.append(buffer, n);
        // A reader that fails may already have printed some pixels. They are dropped, so that a
        // rejected file always gives an empty string.
        if (pclose(pipe) != 0) rgb.clear();
    }
    std::filesystem::remove(path);
    return rgb;
}

struct Case {
    int width, height, bpp;
    bool topDown;
    PngEncodeOptions::Filter filter;
    int level, threads;
};

class PngEncodeRoundTrip : public testing::TestWithParam<Case> {};

// The filter names are indexed by the enum's value, so the list has to keep the enum's order. Test
// names must be unique and hold only letters, digits and underscores, as in
// "7x3_24BottomUp_Paeth_Level3_Threads1".
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    static const char* filters[] = {"None",  "Sub",      "Up",       "Average",
                                    "Paeth", "Adaptive", "ByContent"};
    const Case& c = info.param;
    return std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + std::to_string(c.bpp) +
           (c.topDown ? "TopDown_" : "BottomUp_") + filters[c.filter] + "_Level" +
           std::to_string(c.level) + "_Threads" + std::to_string(c.threads);
}

TEST_P(PngEncodeRoundTrip, LibpngReadsBackTheSamePixels) {
    const Case c = GetParam();
    CImage picture = MakePicture(c.width, c.height, c.bpp, c.topDown, unsigned(c.width * c.height));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(picture, png, {c.filter, c.level, c.threads}));
    CImage decoded;
    ASSERT_TRUE(DecodePng(png, decoded));
    ExpectSamePixels(picture, decoded);
}

INSTANTIATE_TEST_SUITE_P(
    FiltersSizesAndBands, PngEncodeRoundTrip,
    testing::Values(Case{1, 1, 32, false, PngEncodeOptions::kAdaptive, 3, 0},
                    Case{7, 3, 24, false, PngEncodeOptions::kPaeth, 3, 1},
                    Case{5, 9, 32, true, PngEncodeOptions::kSub, 1, 2},
                    Case{257, 129, 32, false, PngEncodeOptions::kNone, 6, 4},
                    Case{257, 129, 24, true, PngEncodeOptions::kUp, 9, 4},
                    Case{257, 129, 32, false, PngEncodeOptions::kAverage, 2, 3},
                    // Large enough for many bands, each primed with the one before.
                    Case{1111, 777, 32, false, PngEncodeOptions::kAdaptive, 3, 8},
                    Case{1111, 777, 32, true, PngEncodeOptions::kPaeth, 1, 3},
                    Case{1111, 777, 24, false, PngEncodeOptions::kByContent, 6, 8},
                    // More bands than rows would allow: the split must stay within rows.
                    Case{20000, 3, 32, false, PngEncodeOptions::kUp, 3, 8}),
    CaseName);

TEST(PngEncode, AnIndependentReaderAcceptsTheFileAndItsPixels) {
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        CImage picture = MakePicture(700, 500, 32, false, 7);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(EncodePng(picture, png, {PngEncodeOptions::kAdaptive, 3, threads}));
        // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both strings of about
        // a million bytes on failure. A rejected file gives an empty string, which cannot equal
        // the picture's bytes.
        EXPECT_TRUE(ReadWithSecondDecoder(png) == RgbBytes(picture));
    }
}

TEST(PngEncode, TheSameFileWhateverTheNumberOfThreads) {
    CImage picture = MakePicture(900, 600, 32, false, 3);
    std::vector<std::uint8_t> one, many;
    ASSERT_TRUE(EncodePng(picture, one, {PngEncodeOptions::kAdaptive, 3, 1}));
    ASSERT_TRUE(EncodePng(picture, many, {PngEncodeOptions::kAdaptive, 3, 8}));
    EXPECT_TRUE(one == many) << "the band split depends on the picture only";
}

// The filter byte of every row, read from the file's inflated image data.
std::vector<int> RowFilters(const std::vector<std::uint8_t>& png, int width, int height) {
    std::vector<std::uint8_t> idat;
    // The walk starts after the 8-byte signature. Each chunk has 12 bytes besides its data: 4 for
    // the length, 4 for the type and 4 for the checksum. The length has its highest byte first.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = std::size_t(png[at]) << 24 | std::size_t(png[at + 1]) << 16 |
                                   std::size_t(png[at + 2]) << 8 | png[at + 3];
        if (std::equal(png.begin() + long(at) + 4, png.begin() + long(at) + 8, "IDAT"))
            idat.insert(idat.end(), png.begin() + long(at) + 8,
                        png.begin() + long(at + 8 + length));
        at += 12 + length;
    }
    // A row is one filter byte and three bytes for each pixel: 3601 bytes at a width of 1200.
    const std::size_t rowBytes = std::size_t(width) * 3 + 1;
    std::vector<std::uint8_t> raw(rowBytes * std::size_t(height));
    uLongf size = uLongf(raw.size());
    // The image data chunks are pieces of a single zlib stream, so they are joined before
    // inflating. Z_OK also means that the stream is complete and its checksum right.
    EXPECT_EQ(uncompress(raw.data(), &size, idat.data(), uLong(idat.size())), Z_OK);
    std::vector<int> filters;
    for (int y = 0; y < height; ++y) filters.push_back(raw[std::size_t(y) * rowBytes]);
    return filters;
}

TEST(PngEncode, ByContentFiltersPhotographBandsWithSubAndScreenBandsWithUp) {
    // The upper half grain, as a photograph has; the lower half a flat window with text-like
    // strokes. 1200 x 800 makes 16 bands of 50 rows.
    const int width = 1200, height = 800;
    CImage picture;
    ASSERT_TRUE(picture.Create(width, -height, 32));
    std::mt19937 random(5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = picture.GetPixelAddress(x, y);
            // The change at row 400 falls on a band border, after 8 bands of 50 rows, so no band
            // mixes the two kinds. Strokes are 7 pixels wide in every 35, and 12 rows high in
            // every 20.
            const bool photo = y < height / 2, stroke = (x / 7) % 5 == 0 && y % 20 < 12;
            for (int c = 0; c < 3; ++c)
                p[c] = photo ? BYTE(100 + random() % 40) : (stroke ? 20 : 245);
        }
    std::vector<std::uint8_t> png;
    // No options are passed: choosing the filter by content has to be the default.
    ASSERT_TRUE(EncodePng(picture, png));
    const std::vector<int> filters = RowFilters(png, width, height);
    ASSERT_EQ(filters.size(), std::size_t(height));
    // The first row lies in a grain band and the last in a screen band. The enum's values can be
    // compared directly with the filter bytes in the file.
    EXPECT_EQ(filters.front(), PngEncodeOptions::kSub);
    EXPECT_EQ(filters.back(), PngEncodeOptions::kUp);
    CImage decoded;
    ASSERT_TRUE(DecodePng(png, decoded));
    ExpectSamePixels(picture, decoded);
}

// Run in a child process that may start no thread at all (the process limit reached):
// exits 0 when the file is the one the encoder writes with threads, 2 when the limit did
// not hold here.
void EncodeWhereNoThreadCanStart(const CImage& picture, const std::vector<std::uint8_t>& expected) {
    // The limit does not bind root: the child gives the rights up first.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
    // The hard limit is 0 as well as the soft one, so the child cannot raise it again.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_NPROC, &none);
    try {
        // Tries out whether the limit holds. If this thread starts, the test would prove nothing,
        // so the child reports 2 instead of passing.
        std::thread([] {}).join();
        std::_Exit(2);
    } catch (const std::system_error&) {
    }
    std::vector<std::uint8_t> png;
    const bool encoded = EncodePng(picture, png, {PngEncodeOptions::kAdaptive, 3, 4});
    // _Exit() ends the child at once, without the exit handlers and static destructors it shares
    // with the parent's program.
    std::_Exit(encoded && png == expected ? 0 : 1);
}

TEST(PngEncode, ThreadsThatCannotStartLeaveTheWorkToTheCaller) {
    CImage picture = MakePicture(900, 600, 32, false, 11);
    std::vector<std::uint8_t> expected;
    // The expected file is made before the child exists, while threads can still start. It can be
    // compared byte for byte because the number of threads does not change the file.
    ASSERT_TRUE(EncodePng(picture, expected, {PngEncodeOptions::kAdaptive, 3, 4}));
    // EXPECT_EXIT runs the call in a child process, so the limit and the rights given up there do
    // not affect the tests that follow.
    EXPECT_EXIT(EncodeWhereNoThreadCanStart(picture, expected), testing::ExitedWithCode(0), "");
}

TEST(PngEncode, RefusesWhatItCannotWrite) {
    // The buffer starts out filled, so the check below shows that a refused picture also clears
    // what was there.
    std::vector<std::uint8_t> png{1, 2, 3};
    CImage empty;
    EXPECT_FALSE(EncodePng(empty, png));
    EXPECT_TRUE(png.empty());
    CImage grey;
    // Eight bits per pixel: the image is valid and has pixels, but it is not one of the 24-bit and
    // 32-bit layouts used above.
    ASSERT_TRUE(grey.Create(4, 4, 8));
    EXPECT_FALSE(EncodePng(grey, png));
}

}  // namespace
