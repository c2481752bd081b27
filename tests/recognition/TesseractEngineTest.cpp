/*
 * Draws known text into pictures, has the shared Tesseract engine read them and compares what it
 * found with what was drawn. Recognition is not exact, so positions get a few pixels of tolerance
 * and texts about one wrong character in fifteen. The page pictures add borders and panel edges,
 * which must not turn into lines of their own. The remaining tests need no exact reading: they
 * cover blank, missing and cancelled input, the choice of the enlargement and the removal of
 * spaces between Chinese characters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/WideUtf8.h"
#include "recognition/CjkSpaces.h"
#include "recognition/TesseractEngine.h"
#include "tests/recognition/OcrTextMatch.h"
#include "tests/recognition/PagePictures.h"
#include "tests/recognition/TextPicture.h"

namespace {

const std::vector<std::wstring> kEnglish = {
    L"The quick brown fox jumps over the lazy dog.",
    L"Open the settings file and save your changes.",
    L"Invoice 2024-17 is due on Friday, 3 May.",
    L"Press Control and C to copy the selected lines.",
    L"Screen text is small, so it is enlarged first.",
};
const std::vector<std::wstring> kChinese = {
    L"今天天气很好，我们去公园散步吧。", L"请打开设置文件并保存你的更改。",
    L"这张发票的金额是一千二百元。",     L"按下控制键和字母键复制选中的行。",
    L"屏幕上的文字很小，所以先放大。",
};
// Entry i of a text list is drawn at kSizes[i], so no list may have more entries than this array.
constexpr int kSizes[] = {14, 16, 18, 20, 24};

struct Scheme {
    const char* pszName;
    COLORREF crBackground;
    COLORREF crText;
};
constexpr Scheme kSchemes[] = {
    {"dark on light", RGB(250, 250, 250), RGB(20, 20, 20)},
    {"light on dark", RGB(32, 34, 40), RGB(235, 235, 235)},
};

// Recognises a picture of texts[i] at kSizes[i] and checks every drawn line: a recognised
// line lies around it, and its text is nearly all right.
void ExpectRecognised(const std::vector<std::wstring>& texts, const Scheme& scheme) {
    std::vector<PictureLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i) lines.push_back({texts[i], kSizes[i]});
    std::vector<DrawnLine> drawn;
    const CImage picture =
        DrawTextPicture(640, 300, scheme.crBackground, scheme.crText, lines, drawn);
    // Lines that do not fit are left out of the picture and would go untested. The five heights
    // add up to 92, with four gaps of 14 and the top margin of 20 that is 168 of 300 rows, so all
    // fit.
    ASSERT_EQ(drawn.size(), texts.size());

    RecognisedLines found;
    // A failed ASSERT leaves only this function; the calling test goes on with its next scheme.
    ASSERT_TRUE(CTesseractEngine::Instance().Recognise(picture, found));
    for (const DrawnLine& line : drawn) {
        const RecognisedLine* pMatch = nullptr;
        for (const RecognisedLine& candidate : found) {
            // Lines are paired by position and not by text, so a badly read line is still reported
            // next to the one it belongs to. The middle of the found box must lie in the drawn
            // cell, whose bottom row is exclusive; if several do, the last one is taken.
            const int nMiddle = candidate.nTop + candidate.nHeight / 2;
            if (nMiddle >= line.rcInk.top && nMiddle < line.rcInk.bottom) pMatch = &candidate;
        }
        ASSERT_NE(pMatch, nullptr) << scheme.pszName << ": " << platform::WideToUtf8(line.strText);
        // The box is around the drawn text: the ink lies inside the laid-out cell, so the
        // recognised box may be a little smaller (at the right by up to the blank half of a
        // final full stop "。"), and only a pixel or two larger.
        const RECT& cell = line.rcInk;
        const int nRight = pMatch->nLeft + pMatch->nWidth;
        EXPECT_NEAR(pMatch->nLeft, cell.left, 3);
        EXPECT_LE(nRight, cell.right + 3);
        EXPECT_GE(nRight, cell.right - RectHeight(cell));
        EXPECT_GE(pMatch->nTop, cell.top - 2);
        EXPECT_LE(pMatch->nTop + pMatch->nHeight, cell.bottom + 2);
        // Guards against a match that is only a fragment, such as a lone comma or dash.
        EXPECT_GE(pMatch->nHeight, RectHeight(cell) / 2);
        // Spaces do not count. The first English line has 36 characters without them, so 36 / 15 =
        // 2 may be wrong; shorter lines, like the Chinese ones, may have one wrong.
        const int nLength = int(WithoutSpaces(line.strText).size());
        const int nCharactersRight = CharactersRight(line.strText, pMatch->strText);
        EXPECT_GE(nCharactersRight, nLength - std::max(1, nLength / 15))
            << scheme.pszName << ": drawn " << platform::WideToUtf8(line.strText) << ", read "
            << platform::WideToUtf8(pMatch->strText);
    }
}

TEST(TesseractEngineTest, ReadsEnglishScreenText) {
    for (const Scheme& scheme : kSchemes) ExpectRecognised(kEnglish, scheme);
}

TEST(TesseractEngineTest, ReadsChineseScreenTextWithoutSpaces) {
    for (const Scheme& scheme : kSchemes) ExpectRecognised(kChinese, scheme);
}

TEST(TesseractEngineTest, ReadsALightOnDarkPanelInALightPicture) {
    std::vector<DrawnLine> drawn;
    // With the default margin and gap the two lines take rows 20..35 and 50..65, which leaves
    // everything from row 70 on free for the panel.
    CImage picture = DrawTextPicture(640, 140, RGB(250, 250, 250), RGB(20, 20, 20),
                                     {{kEnglish[1], 16}, {kChinese[1], 16}}, drawn);
    // A dark panel under the second half of the picture, its line drawn light.
    std::vector<DrawnLine> panelLines;
    const CImage panel = DrawTextPicture(640, 70, RGB(32, 34, 40), RGB(235, 235, 235),
                                         {{kChinese[3], 16}}, panelLines, 20, 0);
    // Copied row by row, since the rows of an image need not follow one another upwards in memory.
    // 640 * 4 is one full row at 32 bits per pixel; both pictures must keep this width and depth.
    for (int y = 0; y < 70; ++y)
        std::memcpy(picture.GetPixelAddress(0, 70 + y), panel.GetPixelAddress(0, y), 640 * 4);
    RecognisedLines found;
    ASSERT_TRUE(CTesseractEngine::Instance().Recognise(picture, found));
    // The two lines above the panel, then the one in it; nothing of the panel's edge.
    ASSERT_EQ(found.size(), 3u);
    const RecognisedLine& last = found.back();
    // The panel's line is known in the panel's own coordinates, so the 70 rows above it are added:
    // 70 + 20 = 90.
    EXPECT_NEAR(last.nTop, 70 + panelLines[0].rcInk.top, 3);
    EXPECT_GE(CharactersRight(kChinese[3], last.strText), int(kChinese[3].size()) - 1)
        << platform::WideToUtf8(last.strText);
}

TEST(TesseractEngineTest, BordersAndPanelEdgesGiveNoLinesAndEveryTextLineStaysInOrder) {
    for (const PagePicture& page : {DrawBorderedTable(), DrawDarkPanel()}) {
        RecognisedLines found;
        ASSERT_TRUE(CTesseractEngine::Instance().Recognise(page.picture, found));
        std::string strFound;
        // Gathered only for the failure message, which then shows what was read instead.
        for (const RecognisedLine& line : found)
            strFound += platform::WideToUtf8(line.strText) + "\n";
        // One line per row of text, in reading order, and nothing of a border or an edge.
        ASSERT_EQ(found.size(), page.lines.size()) << page.pszName << ":\n" << strFound;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // A border taken for text would give a box a few pixels thin, or be read as "|".
            EXPECT_GT(std::min(found[i].nWidth, found[i].nHeight), 5) << page.pszName;
            EXPECT_EQ(found[i].strText.find(L'|'), std::wstring::npos) << page.pszName;
            const int nLength = int(WithoutSpaces(page.lines[i]).size());
            EXPECT_GE(CharactersRight(page.lines[i], found[i].strText),
                      nLength - std::max(1, nLength / 15))
                << page.pszName << ": drawn " << platform::WideToUtf8(page.lines[i]) << ", read "
                << platform::WideToUtf8(found[i].strText);
        }
    }
}

TEST(TesseractEngineTest, EmptyPictureHasNoLines) {
    CImage blank;
    blank.Create(200, 80, 24);
    // Starts with an old entry to show that the engine clears the result itself.
    RecognisedLines found{{L"stale"}};
    EXPECT_TRUE(CTesseractEngine::Instance().Recognise(blank, found));
    EXPECT_TRUE(found.empty());
    // A blank picture is a success without lines, but an image that was never created is a
    // failure.
    EXPECT_FALSE(CTesseractEngine::Instance().Recognise(CImage(), found));
}

TEST(TesseractEngineTest, CancelledRecognitionReportsNothing) {
    std::vector<DrawnLine> drawn;
    const CImage picture =
        DrawTextPicture(400, 100, RGB(255, 255, 255), RGB(0, 0, 0), {{kEnglish[0], 18}}, drawn);
    // Set before the call, so the outcome does not depend on timing or a second thread.
    const std::atomic<bool> bCancel{true};
    RecognisedLines found;
    EXPECT_FALSE(CTesseractEngine::Instance().Recognise(picture, found, &bCancel));
}

// The values agree with the smallest whole factor that brings a line to 16 pixels, up to 4: height
// 7 gives 14 at 2x and 21 at 3x, while height 2 would need 8x and stops at 4. Height 0 is a case
// of its own.
TEST(TesseractEngineTest, SmallTextIsEnlarged) {
    EXPECT_EQ(CTesseractEngine::ScaleForLineHeight(0), 2);  // nothing found at 1x
    EXPECT_EQ(CTesseractEngine::ScaleForLineHeight(11), 2);
    EXPECT_EQ(CTesseractEngine::ScaleForLineHeight(15), 2);
    EXPECT_EQ(CTesseractEngine::ScaleForLineHeight(16), 1);
    EXPECT_EQ(CTesseractEngine::ScaleForLineHeight(40), 1);
    EXPECT_EQ(CTesseractEngine::ScaleForLineHeight(7), 3);
    EXPECT_EQ(CTesseractEngine::ScaleForLineHeight(2), 4);
}

TEST(CjkSpacesTest, SpacesGoOnlyBetweenCjkCharacters) {
    // A space goes only if both neighbours are CJK, full-width punctuation included. Hence spaces
    // beside "Word" or "3" stay, as do those at either end, and a run of two goes as a whole.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"今天 天气 很好", L"今天天气很好"},
        {L"你好 ， 世界 。", L"你好，世界。"},
        {L"打开 Word 文件", L"打开 Word 文件"},
        {L"第 3 页", L"第 3 页"},
        {L"hello world", L"hello world"},
        {L"中  文", L"中文"},
        {L" 中 ", L" 中 "},
        {L"", L""},
    };
    for (const auto& [pszIn, pszOut] : cases)
        EXPECT_EQ(RemoveSpacesBetweenCjk(pszIn), pszOut) << platform::WideToUtf8(pszIn);
}

}  // namespace
