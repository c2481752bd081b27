// Where DrawTextAlpha puts text for each format the windows use, and what the measuring
// functions report. Checked by geometry (ink boxes, shifts, line counts), not glyph shapes.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/TextInk.h"
#include "ui/TextMeasure.h"
#include "ui/UiFont.h"

namespace {

constexpr int kCell = 20;  // the font's cell height, which is also its line height

// A positive height sets the cell height, a negative one the em size; the first two tests pin down
// both.
CFont Font(int height = kCell, const std::wstring& face = L"微软雅黑") {
    CFont font;
    CreateUiFont(font, height, face);
    return font;
}

int TextHeight(const std::wstring& text, const CFont& font, int width, UINT format) {
    // Only the width matters to the result. The rectangle has no height and is thrown away, since
    // CalcTextRect also returns the height of the text.
    RECT rect{0, 0, width, 0};
    return CalcTextRect(rect, text, &font, format);
}

}  // namespace

TEST(TextLayout, PositiveHeightIsTheCellAndLineHeight) {
    for (int height : {13, 18, 19, 20, 29, 40, 76}) {
        const CFont font = Font(height);
        // The origin is off zero to show that the measured size is added to left and top. The
        // bottom of 0 is input that must be overwritten: with height 20 it becomes 27.
        RECT rect{5, 7, 500, 0};
        EXPECT_EQ(CalcTextRect(rect, L"永Ag微软yÉ", &font, DT_SINGLELINE | DT_NOPREFIX), height);
        EXPECT_EQ(rect.top + height, rect.bottom);
        EXPECT_EQ(rect.left + MeasureTextWidth(L"永Ag微软yÉ", &font), rect.right);
        // Without DT_SINGLELINE the line feed starts a second line, so height 20 measures 40.
        EXPECT_EQ(TextHeight(L"永A\ng微", font, 500, DT_NOPREFIX), 2 * height);
    }
}

TEST(TextLayout, NegativeHeightIsTheEmSize) {
    for (int em : {12, 16, 30}) {
        const CFont font = Font(-em);
        EXPECT_EQ(MeasureTextWidth(L"永", &font), em) << "an ideograph is one em wide";
    }
}

TEST(TextLayout, WindowsFacesMapOntoTheInstalledCjkSans) {
    const std::wstring text = L"Hello, 永远 World";
    const CFont reference = Font(kCell, L"WenQuanYi Micro Hei");
    for (const wchar_t* face : {L"微软雅黑", L"Microsoft YaHei", L"MICROSOFT YAHEI", L"宋体"}) {
        const CFont font = Font(kCell, face);
        // Equal widths for mixed Latin and Chinese text stand in for "the same face", as the
        // mapping itself cannot be seen from here.
        EXPECT_EQ(MeasureTextWidth(text, &font), MeasureTextWidth(text, &reference)) << face;
    }
    const CFont dejaVu = Font(platform::DefaultGuiFont().height, L"DejaVu Sans");
    EXPECT_EQ(MeasureTextWidth(L"Hello", nullptr), MeasureTextWidth(L"Hello", &dejaVu))
        << "the default GUI font";
}

TEST(TextLayout, CentredSingleLineIsCentredWithinAPixel) {
    const CFont font = Font();
    const std::wstring text = L"HHHH";
    const int textWidth = MeasureTextWidth(text, &font);
    // Odd and even space left over in both directions.
    for (const SIZE box : {SIZE{textWidth + 40, 50}, SIZE{textWidth + 41, 51}}) {
        const CImage atOrigin = DrawnText(text, font, box.cx, box.cy, DT_SINGLELINE);
        const CImage centred = DrawnText(text, font, box.cx, box.cy, 0x25);
        // Integer division puts an odd pixel on the right or at the bottom: 40 and 41 columns left
        // over both give dx = 20, and 30 and 31 rows both give dy = 15.
        const int dx = (box.cx - textWidth) / 2, dy = (box.cy - kCell) / 2;
        EXPECT_TRUE(IsShiftedCopy(atOrigin, centred, dx, dy)) << box.cx << " x " << box.cy;
        // "H" has equal side bearings, so its ink sits in the middle of the box.
        const RECT ink = InkBounds(centred);
        EXPECT_LE(std::abs(ink.left - (box.cx - ink.right)), 1) << box.cx;
    }
}

TEST(TextLayout, SingleLineFormatsPlaceTheLine) {
    const CFont font = Font();
    const std::wstring text = L"永Ag";
    const int textWidth = MeasureTextWidth(text, &font);
    // Leaves 31 columns and 25 rows free, so right alignment shifts by 31, centring by 15 and 12,
    // and bottom alignment by 25.
    const int width = textWidth + 31, height = 45;
    const CImage atOrigin = DrawnText(text, font, width, height, DT_SINGLELINE);
    struct Case {
        UINT format;
        int dx, dy;
    };
    // The hex formats all contain DT_SINGLELINE | DT_VCENTER (0x24); 0x800 is DT_NOPREFIX and
    // 0x8000 is DT_END_ELLIPSIS.
    const Case cases[] = {
        {0x24, 0, (height - kCell) / 2},   // menu items: left, centred
        {0x824, 0, (height - kCell) / 2},  // dialog caption
        {DT_SINGLELINE | DT_RIGHT, width - textWidth, 0},
        {DT_SINGLELINE | DT_BOTTOM | DT_CENTER, (width - textWidth) / 2, height - kCell},
        {0x8824, 0, (height - kCell) / 2},  // fits: no ellipsis
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            IsShiftedCopy(atOrigin, DrawnText(text, font, width, height, c.format), c.dx, c.dy))
            << std::hex << c.format;
}

TEST(TextLayout, EndEllipsisShortensAnOverlongLine) {
    const CFont font = Font();
    const std::wstring text = L"The quick brown fox jumps over the lazy dog";
    const int width = 150;
    ASSERT_GT(MeasureTextWidth(text, &font), width);

    RECT rect{0, 0, width, 0};
    CalcTextRect(rect, text, &font, 0x8824);
    EXPECT_LE(rect.right, width);
    // Guards against passing with a line cut down to almost nothing.
    EXPECT_GT(rect.right, width / 2);

    const CImage image = DrawnText(text, font, width, 30, 0x8824);
    const RECT ink = InkBounds(image);
    EXPECT_LT(ink.right, width) << "the line ends inside the box";
    // The line ends in three dots: equal small marks on the same rows.
    const auto columns = InkColumnBands(image);
    // Three bands for the dots and at least one for the letters kept before them.
    ASSERT_GE(columns.size(), 4u);
    RECT dots[3];
    for (int k = 0; k < 3; ++k) {
        const auto [first, end] = columns[columns.size() - 3 + k];
        CImage part;
        part.Create(end - first, 30, 32, CImage::createAlphaChannel);
        // InkBounds can be limited to rows but not to columns, so each dot's columns are copied
        // into a picture of their own to find its top and bottom.
        image.Draw(part, 0, 0, end - first, 30, first, 0, end - first, 30);
        dots[k] = InkBounds(part);
        EXPECT_LE(RectHeight(dots[k]), kCell / 4);
        EXPECT_LE(RectWidth(dots[k]), kCell / 4);
    }
    EXPECT_EQ(dots[0].top, dots[2].top);
    EXPECT_EQ(dots[0].bottom, dots[2].bottom);
    EXPECT_EQ(dots[1].top, dots[2].top);
}

TEST(TextLayout, WordBreakWrapsAtTheBoxWidth) {
    const CFont font = Font();
    // x-height letters only, so the ink of one line never touches the next.
    const std::wstring text = L"aaa ccc eee";
    const int twoWords = MeasureTextWidth(L"aaa ccc", &font);
    struct Case {
        int width;
        int lines;
    };
    // Two words fit with 2 pixels to spare, which leaves "eee" for a second line. One pixel less
    // than two words puts each word on its own line, and the full width plus one needs no break.
    for (const Case c : {Case{twoWords + 2, 2}, Case{twoWords - 1, 3},
                         Case{MeasureTextWidth(text, &font) + 1, 1}}) {
        // 0x2810 is DT_EDITCONTROL | DT_NOPREFIX | DT_WORDBREAK. Measuring and drawing must agree
        // on the line count, so both are checked with the same format.
        EXPECT_EQ(TextHeight(text, font, c.width, 0x2810), c.lines * kCell) << c.width;
        const CImage image = DrawnText(text, font, c.width, 100, 0x2810);
        EXPECT_EQ(InkRowBands(image).size(), std::size_t(c.lines)) << c.width;
        EXPECT_LE(InkBounds(image).right, c.width);
    }
}

TEST(TextLayout, WordBreakBreaksAWordLongerThanTheBox) {
    const CFont font = Font();
    const std::wstring word(30, L'm');
    const int width = 70;
    const int wordWidth = MeasureTextWidth(word, &font);
    const int lines = TextHeight(word, font, width, 0x2810) / kCell;
    // The word's width divided by the box's, rounded up, is the least number of lines. One more is
    // allowed because a line can end with a gap too narrow for another "m".
    EXPECT_GE(lines, (wordWidth + width - 1) / width);
    EXPECT_LE(lines, (wordWidth + width - 1) / width + 1);

    const CImage image = DrawnText(word, font, width, 200, 0x2810);
    EXPECT_EQ(InkRowBands(image).size(), std::size_t(lines));
    EXPECT_LE(InkBounds(image).right, width);
    // Rows 0 to kCell hold the first line alone. Its ink must come within two letters of the right
    // edge.
    EXPECT_GT(InkBounds(image, 0, kCell).right, width - MeasureTextWidth(L"mm", &font))
        << "the first line is filled before the word is broken";
    // Broken without a hyphen: the lines hold exactly the ink of the word on one line.
    const auto totalInk = [](const CImage& picture) {
        long sum = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x) sum += AlphaAt(picture, x, y);
        return sum;
    };
    EXPECT_EQ(totalInk(image), totalInk(DrawnText(word, font, wordWidth + 10, kCell, 0x2810)));

    RECT rect{0, 0, width, 0};
    // DT_EDITCONTROL is left out here, and the reported right edge must stay within the box all
    // the same.
    CalcTextRect(rect, word, &font, DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_LE(rect.right, width) << "measuring breaks the word the same way";
}

TEST(TextLayout, CentredWrappedLinesAreCentredEachOnItsOwn) {
    const CFont font = Font();
    const std::wstring text = L"aaa ccc eee";
    const int width = MeasureTextWidth(L"aaa ccc", &font) + 10;
    const CImage left = DrawnText(text, font, width, 60, 0x2810);
    // 0x2811 is the format of the line above plus DT_CENTER.
    const CImage centred = DrawnText(text, font, width, 60, 0x2811);
    // Line 2 alone: "eee".
    const RECT leftInk = InkBounds(left, kCell, 2 * kCell);
    const RECT centredInk = InkBounds(centred, kCell, 2 * kCell);
    // Comparing with the left-aligned picture cancels the space before the first glyph, so the
    // difference is the pure centring shift. It is taken from the width of "eee" itself, not from
    // that of the longer first line.
    EXPECT_EQ(centredInk.left - leftInk.left, (width - MeasureTextWidth(L"eee", &font)) / 2);
    EXPECT_EQ(centredInk.top, leftInk.top);
}

TEST(TextLayout, EditControlLeavesOutAPartlyVisibleLastLine) {
    const CFont font = Font();
    const std::wstring text = L"aaa\nccc\neee";
    const int boxHeight = kCell + kCell / 2;
    // Plain word break draws the upper half of line 2; the edit control's way does not.
    EXPECT_EQ(InkRowBands(DrawnText(text, font, 100, boxHeight, DT_WORDBREAK)).size(), 2u);
    EXPECT_EQ(InkRowBands(DrawnText(text, font, 100, boxHeight, 0x2810)).size(), 1u);
    // The first line is kept even when it does not fit.
    EXPECT_EQ(InkRowBands(DrawnText(text, font, 100, kCell / 2 + 4, 0x2810)).size(), 1u);
    EXPECT_EQ(TextHeight(text, font, 100, 0x2810), 3 * kCell) << "measuring counts every line";
}

TEST(TextLayout, PrefixCharactersUnlessNoPrefix) {
    const CFont font = Font();
    // The rectangle starts at 0, so its right edge after measuring is the text's width.
    const auto width = [&font](const wchar_t* text, UINT format) {
        RECT rect{0, 0, 500, 0};
        CalcTextRect(rect, text, &font, format);
        return rect.right;
    };
    // 0x820 is DT_NOPREFIX | DT_SINGLELINE, which takes "&" literally. Without DT_NOPREFIX a
    // doubled "&&" counts as one "&", and a single one marks the next letter and takes no width.
    EXPECT_EQ(width(L"A&&B", DT_SINGLELINE), width(L"A&B", 0x820));
    EXPECT_EQ(width(L"&File", DT_SINGLELINE), width(L"File", 0x820));
    EXPECT_GT(width(L"&File", 0x820), width(L"File", 0x820));
    // The prefixed character is underlined: ink below the baseline of "File".
    const RECT plain = InkBounds(DrawnText(L"File", font, 100, 30, DT_SINGLELINE));
    const RECT marked = InkBounds(DrawnText(L"&File", font, 100, 30, DT_SINGLELINE));
    EXPECT_GT(marked.bottom, plain.bottom);
}

TEST(TextLayout, MeasuredWidthIsTheSingleLineWidth) {
    const CFont font = Font();
    EXPECT_EQ(MeasureTextWidth(L"", &font), 0);
    const std::wstring text = L"识别 Copy & Save";
    const int width = MeasureTextWidth(text, &font);
    EXPECT_GT(width, MeasureTextWidth(L"识别 Copy", &font));
    // Much narrower than the text, to show that the box does not limit a single line.
    RECT rect{0, 0, 10, 0};
    CalcTextRect(rect, text, &font, 0xC20);  // DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE
    EXPECT_EQ(rect.right, width) << "a single line is measured whatever the box";
    // A null or empty font is the default GUI font.
    const CFont none;
    EXPECT_EQ(MeasureTextWidth(text, nullptr), MeasureTextWidth(text, &none));
    EXPECT_GT(MeasureTextWidth(text, nullptr), 0);
}
