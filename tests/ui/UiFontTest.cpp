// Font creation: the UI fonts' attributes, their growth for high-DPI displays, and the
// global fonts made at start-up.
#include <gtest/gtest.h>

#include "ui/TextMeasure.h"
#include "ui/UiFont.h"
#include "ui/UiFonts.h"

namespace {

// Width of one full-width glyph at a given font height, measured through a temporary font. The
// scaling test uses it as its yardstick, so its face must match the one passed to CreateScaledFont
// there.
int YongWidth(int height) {
    CFont font;
    CreateUiFont(font, height, L"微软雅黑");
    return MeasureTextWidth(L"永", &font);
}

}  // namespace

TEST(UiFont, CreateUiFontReplacesTheFont) {
    CFont font;
    CreateUiFont(font, 18, L"微软雅黑");
    EXPECT_EQ(font.GetLogFont(), (platform::LogFont{18, FW_NORMAL, L"微软雅黑"}));
    // The same object still holds the 18-high font here, so this also checks that a second call
    // replaces a font already attached.
    CreateUiFont(font, 0, L"微软雅黑");
    EXPECT_EQ(font.GetLogFont(), platform::DefaultGuiFont()) << "height 0: the default GUI font";
}

// At scale 1 the target is the base width w itself, and w + 1 > w holds at once, so no growth step
// is taken.
TEST(UiFont, ScaledFontKeepsItsBaseAtScaleOne) {
    for (int base : {13, 18, 20}) {
        CFont font;
        EXPECT_EQ(CreateScaledFont(font, base, L"微软雅黑", 1.0), base);
        EXPECT_EQ(font.GetHeight(), base);
    }
}

TEST(UiFont, ScaledFontGrowsUntilYongFillsTheScaledWidth) {
    for (int base : {13, 18, 20}) {
        const int baseWidth = YongWidth(base);
        int previous = base;
        // The scales must stay in ascending order, because each height is compared with the one
        // found for the scale before.
        for (double scale : {1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
            SCOPED_TRACE(testing::Message() << "base " << base << ", scale " << scale);
            CFont font;
            const int height = CreateScaledFont(font, base, L"微软雅黑", scale);
            EXPECT_EQ(font.GetHeight(), height) << "the last font tried stays attached";
            EXPECT_GE(height, previous);
            const double target = baseWidth * scale;
            // The stop rule is width + 1 > target, which allows a fractional shortfall below one
            // pixel. If the base glyph were 18 wide, scale 1.5 would give a target of 27: a width
            // of 26 is still too small, since 27 > 27 fails, and 27 is accepted.
            EXPECT_GT(YongWidth(height) + 1, target);
            // Every height on the way, one pixel at a time, was still too small.
            for (int smaller = base; smaller < height; ++smaller)
                EXPECT_LE(YongWidth(smaller) + 1, target) << "height " << smaller;
            previous = height;
        }
        // Here previous is the height found for scale 3.0, the last in the list.
        EXPECT_GT(previous, 2 * base);
    }
}

TEST(UiFont, UiFontsFollowTheWindowsVersion) {
    struct Case {
        int windowsVersion;
        const wchar_t* face;
        int heights[3];
    };
    const Case cases[] = {
        {5, L"微软雅黑", {18, 19, 20}},
        {7, L"微软雅黑", {18, 19, 20}},  // version unknown
        {0, L"宋体", {13, 14, 15}},      // NT 5.x
    };
    for (const Case& c : cases) {
        // Called again for each case without DestroyUiFonts between, so the global fonts must be
        // replaced in place.
        CreateUiFonts(c.windowsVersion, 1.0);
        EXPECT_EQ(UiFontFace, c.face);
        EXPECT_EQ(UiFont2.GetLogFont(), (platform::LogFont{c.heights[0], FW_NORMAL, c.face}));
        EXPECT_EQ(UiFont3.GetHeight(), c.heights[1]);
        EXPECT_EQ(UiFont4.GetHeight(), c.heights[2]);
    }
    // Scaled heights depend on measured glyph widths, so only growth and order are checked, not
    // exact numbers.
    CreateUiFonts(5, 1.5);
    EXPECT_GT(UiFont2.GetHeight(), 18);
    EXPECT_GT(UiFont4.GetHeight(), UiFont3.GetHeight());
    // The fonts are globals that outlive the test, so they are released here.
    DestroyUiFonts();
    EXPECT_TRUE(UiFont2.IsNull() && UiFont3.IsNull() && UiFont4.IsNull());
}
