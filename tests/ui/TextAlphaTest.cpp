// The coverage-to-alpha rule and how DrawTextAlpha puts text into a picture.
#include <gtest/gtest.h>

#include <string>

#include "tests/annotation/PixelTestUtil.h"
#include "tests/ui/TextInk.h"
#include "ui/TextAlpha.h"
#include "ui/UiFont.h"

namespace {

// A one-row mask; its pitch is padded past the width so that rows must be found by pitch.
platform::TextMask RowMask(std::initializer_list<BYTE> coverage) {
    // The given coverage goes into row 1, not row 0. Five values make a pitch of 8 and a 16-byte
    // buffer with row 1 at offset 8; code that stepped by the width would start at offset 5 and
    // read the 0xEE padding instead.
    platform::TextMask mask;
    mask.width = int(coverage.size());
    mask.height = 2;
    mask.pitch = mask.width + 3;
    mask.coverage.assign(std::size_t(mask.pitch) * 2, 0xEE);  // padding and row 0: noise
    std::copy(coverage.begin(), coverage.end(), mask.coverage.begin() + mask.pitch);
    return mask;
}

CFont Font(int height) {
    CFont font;
    CreateUiFont(font, height, L"微软雅黑");
    return font;
}

}  // namespace

TEST(TextAlpha, CoverageBecomesPremultipliedColour) {
    const platform::TextMask mask = RowMask({0, 1, 128, 254, 255});
    CImage pixels;
    CoverageToPixels(mask, RGB(200, 100, 50), pixels);  // blue 50, green 100, red 200
    ASSERT_EQ(pixels.GetWidth(), 5);
    ASSERT_EQ(pixels.GetHeight(), 2);
    EXPECT_EQ(At(pixels, 0, 1), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(At(pixels, 1, 1), (Pixel{0, 0, 0, 1}));        // 200 / 255 truncates to 0
    EXPECT_EQ(At(pixels, 2, 1), (Pixel{25, 50, 100, 128}));  // 6400, 12800, 25600 / 255
    // Every product is truncated, not rounded: 50, 100 and 200 times 254/255 are 49.8, 99.6 and
    // 199.2.
    EXPECT_EQ(At(pixels, 3, 1), (Pixel{49, 99, 199, 254}));
    EXPECT_EQ(At(pixels, 4, 1), (Pixel{50, 100, 200, 255}));
    EXPECT_EQ(At(pixels, 4, 0), (Pixel{46, 93, 186, 238}));  // row 0: coverage 0xEE
}

TEST(TextAlpha, GradientRunsAcrossTheMaskWidth) {
    // t = 0.125, 0.375, 0.625, 0.875 from red (left) to blue (right).
    const platform::TextMask mask = RowMask({255, 255, 200, 255});
    CImage pixels;
    CoverageToGradient(mask, RGB(255, 0, 0), RGB(0, 0, 255), pixels);
    EXPECT_EQ(At(pixels, 0, 1), (Pixel{31, 0, 223, 255}));  // 31.875, 223.125
    EXPECT_EQ(At(pixels, 1, 1), (Pixel{95, 0, 159, 255}));  // 95.625, 159.375
    EXPECT_EQ(At(pixels, 2, 1), (Pixel{125, 0, 75, 200}));  // 159.375 and 95.625 x 200/255
    EXPECT_EQ(At(pixels, 3, 1), (Pixel{223, 0, 31, 255}));
}

TEST(TextAlpha, NothingIsDrawnForEmptyTextOrRectangle) {
    const CFont font = Font(20);
    struct Case {
        const wchar_t* text;
        RECT rect;
        UINT format;
    };
    // 0x25 is DT_SINGLELINE | DT_VCENTER | DT_CENTER.
    const Case cases[] = {
        {L"", {0, 0, 40, 30}, 0x25},
        {nullptr, {0, 0, 40, 30}, 0x25},
        {L"永A", {10, 0, 10, 30}, 0x25},               // no width
        {L"永A", {20, 0, 10, 30}, 0x25},               // right left of left
        {L"永A", {0, 15, 40, 15}, 0x25},               // no height
        {L"永A", {0, 0, 40, 30}, 0x25 | DT_CALCRECT},  // measuring only
        {L"永A", {0, 0, 100000, 100000}, 0x25},        // beyond what can be rasterised
    };
    for (const Case& c : cases) {
        // A fresh picture for each case, with all four channels nonzero, so that clearing the
        // rectangle would be noticed as well as drawing into it.
        CImage dest = MakeImage(40, 30, {1, 2, 3, 4});
        DrawTextAlpha(dest, c.text, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, &font,
                      RGB(255, 255, 255), c.format);
        // DrawTextGradient takes no format and cannot be told to measure only. The DT_CALCRECT
        // case therefore passes it empty text; with the real text it would draw and spoil the
        // check below.
        DrawTextGradient(dest, c.format & DT_CALCRECT ? L"" : c.text, c.rect.left, c.rect.top,
                         c.rect.right, c.rect.bottom, &font, 0xFFFFFF, 0xFFFFFF);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(At(dest, x, y), (Pixel{1, 2, 3, 4}))
                    << (c.text ? "text" : "null") << " at " << x << ", " << y;
    }
}

TEST(TextAlpha, DrawnTextIsPremultipliedColourOfItsCoverage) {
    const CFont font = Font(20);
    CImage dest = MakeImage(80, 30);
    const COLORREF colour = RGB(230, 120, 40);
    DrawTextAlpha(dest, L"永Ag微软", 0, 0, 80, 30, &font, colour, 0x25);
    int partial = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            const Pixel p = At(dest, x, y);
            const int a = p[3];
            // The picture starts out transparent, so blending leaves the text's own pixel. Its
            // colour must follow from its alpha: at alpha 128 the blue 40, green 120 and red 230
            // become 20, 60 and 115.
            ASSERT_EQ(p,
                      (Pixel{BYTE(40 * a / 255), BYTE(120 * a / 255), BYTE(230 * a / 255), p[3]}))
                << x << ", " << y;
            // Counted because a picture without any text would pass the loop too, with alpha 0
            // everywhere.
            partial += a > 0 && a < 255;
        }
    EXPECT_GT(partial, 0) << "grayscale antialiasing leaves partly covered pixels";
}

TEST(TextAlpha, TextBlendsOverThePictureInsideItsRectangleOnly) {
    const CFont font = Font(20);
    CImage dest = MakeImage(60, 40, {255, 255, 255, 255});
    // Far too long for the rectangle (10, 5)-(50, 35): the rest is cut off.
    DrawTextAlpha(dest, L"WWWWWWWW永永永永", 10, 5, 50, 35, &font, RGB(0, 0, 0), 0x25);
    int darkened = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const Pixel p = At(dest, x, y);
            EXPECT_EQ(p[3], 255) << "an opaque picture stays opaque";
            // PtInRect leaves out the right and bottom edges, so column 50 and row 35 already
            // count as outside and must still be white.
            if (!PtInRect(RECT{10, 5, 50, 35}, POINT{x, y})) {
                ASSERT_EQ(p, (Pixel{255, 255, 255, 255})) << x << ", " << y;
            }
            // Black over white lowers every channel, so blue alone is enough to find the ink.
            darkened += p[0] < 255;
        }
    EXPECT_GT(darkened, 0);
}

TEST(TextAlpha, GradientTextGoesFromLeftToRightColour) {
    const CFont font = Font(20);
    const int width = 200;
    CImage dest = MakeImage(width, 30);
    DrawTextGradient(dest, L"WWWWWWWWWWWWWWWW", 0, 0, width, 30, &font, RGB(255, 0, 0),
                     RGB(0, 0, 255));
    // Fully covered pixels show the gradient itself: red falls and blue rises with x.
    int previousX = -1;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < 30; ++y) {
            const Pixel p = At(dest, x, y);
            // Partly covered pixels hold the gradient scaled by their alpha, so they cannot be
            // compared with it directly.
            if (p[3] != 255) continue;
            // The gradient spans the rectangle, not the text, and is sampled at pixel centres. At
            // x = 100, t is 0.5025, which gives red 126 and blue 128 after truncation.
            const double t = (x + 0.5) / width;
            EXPECT_EQ(p[2], int(255 * (1 - t))) << x;
            EXPECT_EQ(p[0], int(255 * t)) << x;
            EXPECT_EQ(p[1], 0);
            // Columns are visited in rising order, so this ends as the rightmost column with
            // opaque ink. It stays -1 if there is none, and the last check then fails.
            previousX = x;
        }
    EXPECT_GT(previousX, width / 2) << "opaque ink across the box";
}
