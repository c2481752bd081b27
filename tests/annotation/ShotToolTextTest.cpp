// The text tool: where its edit box opens, what a click while typing does, filing and
// drawing the entered text.
#include <gtest/gtest.h>

#include "annotation/FinishedPicture.h"
#include "annotation/ShotToolList.h"
#include "annotation/ShotTool_AddText.h"
#include "tests/annotation/PixelTestUtil.h"
#include "tests/ui/TextInk.h"

namespace {

// Right and bottom belong to the selection, so it is 401 x 301 pixels.
const RECT kSel{100, 100, 500, 400};

// An edit control holding a fixed text, so the tests need no window.
class FakeEdit : public CEdit {
public:
    FakeEdit(std::wstring text, int* alive) : m_text(std::move(text)), m_alive(alive) {
        // Counted up here and down in the destructor, so a test can see whether an edit still
        // exists.
        ++*m_alive;
    }
    ~FakeEdit() override { --*m_alive; }
    std::wstring GetWindowText() const override { return m_text; }

private:
    std::wstring m_text;
    int* m_alive;
};

class FakeParent : public CEditParent {
public:
    // Keeps the arguments of the latest call for the checks and hands the new edit over to the
    // caller. nextText must be set before the click, because the edit takes its text when it is
    // made.
    std::unique_ptr<CEdit> CreateEditControl(const RECT& rect, UINT id, UINT style,
                                             const CFont& font) override {
        ++created;
        lastRect = rect;
        lastId = id;
        lastStyle = style;
        lastFont = font.GetLogFont();
        return std::make_unique<FakeEdit>(nextText, &alive);
    }
    std::wstring nextText;
    int created = 0;
    int alive = 0;
    RECT lastRect{};
    UINT lastId = 0, lastStyle = 0;
    platform::LogFont lastFont;
};

// A click with the text tool as the overlay makes it: create, set up, open the box.
void Click(CShotToolList& list, FakeParent& parent, POINT pt, int swatch = 0) {
    // BeginTool answers false when a text was still current; that click only ends the entry, and
    // no box may open for it.
    if (list.BeginTool(pt, kSel, swatch, 0)) list.CreateTextEdit(&parent);
}

// A list with the text tool chosen.
struct TextList : CShotToolList {
    TextList() { m_nKind = TOOL_TEXT; }
};

TEST(ShotToolText, NoBoxTooCloseToTheRightOrBottomEdge) {
    // The box would end at 494 and 394, 6 pixels inside the selection. The first point leaves 494
    // - 490 = 4 pixels of width, the second 394 - 390 = 4 of height, both under the 20 that are
    // required.
    for (POINT pt : {POINT{490, 200}, POINT{300, 390}}) {
        TextList list;
        FakeParent parent;
        Click(list, parent, pt);
        EXPECT_EQ(parent.created, 0) << pt.x << "," << pt.y;
        ASSERT_NE(list.CurrentText(), nullptr) << "the tool stays current, empty";
        EXPECT_TRUE(list.CurrentText()->IsEmpty());
        // The next click discards it and opens nothing.
        Click(list, parent, POINT{300, 200});
        // The second click found the empty tool still current, so BeginTool ended it and returned
        // false. Nothing was filed, which is why the list also stays unmodified.
        EXPECT_EQ(list.m_pCurrent, nullptr);
        EXPECT_TRUE(list.m_tools.empty());
        EXPECT_FALSE(list.m_bModified);
        EXPECT_EQ(parent.created, 0);
    }
}

TEST(ShotToolText, BoxReachesTheSelectionCornerLessTheMargin) {
    TextList list;
    FakeParent parent;
    Click(list, parent, POINT{300, 200});
    ASSERT_EQ(parent.created, 1);
    // The box starts at the click, and its far corner is the selection's less 6: 500 - 6 = 494 and
    // 400 - 6 = 394.
    EXPECT_EQ(parent.lastRect, (RECT{300, 200, 494, 394}));
    EXPECT_EQ(parent.lastId, 1024u);
    EXPECT_EQ(parent.lastStyle, 0x50811144u);
    EXPECT_EQ(parent.lastFont, (platform::LogFont{20, FW_NORMAL, L"微软雅黑"}));
    const CShotTool_AddText* text = list.CurrentText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_nKind, TOOL_TEXT);
    EXPECT_EQ(text->m_rcText, (RECT{300, 200, 494, 394}));
    EXPECT_EQ(text->m_rcClip, kSel);
    EXPECT_FALSE(text->IsEmpty()) << "an open edit counts as content";
}

TEST(ShotToolText, MarginAndRoomGrowWithTheScale) {
    TextList list;
    list.m_dDpiScale = 2.0;  // margin 12, room 40
    FakeParent parent;
    Click(list, parent, POINT{449, 200});  // 488 - 449 = 39
    EXPECT_EQ(parent.created, 0);
    // Needed before the next try: the refused tool is still current, and a click on it can only
    // end it.
    Click(list, parent, POINT{300, 200});  // ends the empty tool
    // 488 - 448 = 40 and 388 - 348 = 40, exactly the room required, so the limit itself is
    // accepted.
    Click(list, parent, POINT{448, 348});
    ASSERT_EQ(parent.created, 1);
    EXPECT_EQ(parent.lastRect, (RECT{448, 348, 488, 388}));
}

TEST(ShotToolText, TwoLinesAreFiledAndDrawnDownToTheSelectionsLastRow) {
    TextList list;
    FakeParent parent;
    parent.nextText = L"ab\ncd";
    Click(list, parent, POINT{300, 200}, 2);
    list.CommitText();
    EXPECT_EQ(parent.alive, 0) << "the edit is gone once the entry ends";
    ASSERT_EQ(list.m_tools.size(), 1u);
    EXPECT_TRUE(list.m_bModified);
    EXPECT_EQ(list.m_pCurrent, nullptr);
    // The cast holds because this list made nothing but text tools.
    const auto& text = static_cast<const CShotTool_AddText&>(*list.m_tools[0]);
    EXPECT_EQ(text.m_strText, L"ab\ncd");
    // The colours come from swatch 2, passed with the click: white first, then light grey.
    EXPECT_EQ(text.m_crFirst, 0x00FFFFFFu);
    EXPECT_EQ(text.m_crSecond, 0x00CCCCCCu);

    CImage picture = MakeImage(600, 500);
    list.Paint(&picture);
    const RECT ink = InkBounds(picture);
    EXPECT_GE(ink.left, 300);
    EXPECT_GE(ink.top, 200);
    EXPECT_LE(ink.right, 494);
    EXPECT_LE(ink.bottom, 400);
    EXPECT_EQ(InkRowBands(picture).size(), 2u) << "two lines";

    // The same text drawn straight into the box {300, 200, 494, 400}.
    CImage expected = MakeImage(600, 500);
    // The reference has the edit box's left, top and right, but its bottom is the selection's 400
    // and not 394. The gradient depends on the box, so another height could change the colours
    // even where the letters match. It uses the tool's own font to get the same glyphs.
    DrawTextGradient(expected, L"ab\ncd", 300, 200, 494, 400, text.m_pFont.get(), 0x00FFFFFF,
                     0x00CCCCCC);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 600; ++x) ASSERT_EQ(At(picture, x, y), At(expected, x, y));
}

TEST(ShotToolText, TextBelowTheEditBoxShowsUntilTheSelectionsLastRowOnly) {
    TextList list;
    FakeParent parent;
    std::wstring lines;
    // Twenty lines in a font of height 20 cannot fit in the 200 rows between the click and the
    // selection's bottom, so the text is sure to be cut.
    for (int i = 0; i < 20; ++i) lines += L"x\n";
    parent.nextText = lines;
    Click(list, parent, POINT{300, 200});
    list.CommitText();
    ASSERT_EQ(list.m_tools.size(), 1u);
    CImage picture = MakeImage(600, 500);
    list.Paint(&picture);
    const RECT ink = InkBounds(picture);
    EXPECT_GT(ink.bottom, 394) << "past the edit box";
    EXPECT_LE(ink.bottom, 400) << "cut at the selection's last row";
}

TEST(ShotToolText, AClickWhileTypingEndsTheEntryWithoutASecondBox) {
    TextList list;
    FakeParent parent;
    parent.nextText = L"hello";
    Click(list, parent, POINT{300, 200});
    // This click files "hello" and makes no tool, so its own position is not used.
    Click(list, parent, POINT{150, 150});
    EXPECT_EQ(parent.created, 1);
    EXPECT_EQ(list.m_pCurrent, nullptr);
    EXPECT_EQ(list.m_tools.size(), 1u);
    Click(list, parent, POINT{150, 150});
    EXPECT_EQ(parent.created, 2) << "the following click opens a new box";
    EXPECT_EQ(parent.lastRect, (RECT{150, 150, 494, 394}));
}

TEST(ShotToolText, EmptyTextIsDroppedSilently) {
    TextList list;
    FakeParent parent;
    Click(list, parent, POINT{300, 200});
    list.CommitText();
    EXPECT_TRUE(list.m_tools.empty());
    EXPECT_FALSE(list.m_bModified);
    // The edit goes away even though there was no text to file.
    EXPECT_EQ(parent.alive, 0);
    EXPECT_FALSE(list.IsIdle()) << "the kind is still text";
}

TEST(ShotToolText, UndoRemovesAFiledText) {
    TextList list;
    FakeParent parent;
    parent.nextText = L"note";
    Click(list, parent, POINT{300, 200});
    list.CommitText();
    ASSERT_EQ(list.m_tools.size(), 1u);
    EXPECT_TRUE(list.Undo());
    CImage picture = MakeImage(600, 500);
    list.Paint(&picture);
    // A picture without ink gives an all-zero rectangle.
    EXPECT_EQ(InkBounds(picture), RECT{});
}

TEST(ShotToolText, FinishedPictureHasTheTextAtItsPlaceInTheSelection) {
    TextList list;
    FakeParent parent;
    parent.nextText = L"ab";
    Click(list, parent, POINT{300, 200}, 3);  // black on ...
    list.CommitText();
    CImage screen = MakeImage(600, 500, Pixel{255, 255, 255, 255});
    CImage finished;
    ComposeFinishedPicture(screen, kSel, list, finished);
    // The finished picture begins at the selection's corner, the overlay at the screen's, so (x,
    // y) in one is (x + 100, y + 100) in the other. Both start out white, and any difference comes
    // from the text. The loops include 300 and 400 because the selection's last row and column
    // belong to it.
    CImage overlay = MakeImage(600, 500, Pixel{255, 255, 255, 255});
    list.Paint(&overlay);
    for (int y = 0; y <= 300; ++y)
        for (int x = 0; x <= 400; ++x)
            ASSERT_EQ(At(finished, x, y), At(overlay, x + 100, y + 100)) << x << "," << y;
}

TEST(ShotToolText, GradientSpansTheWholeBox) {
    // A short word at the left of a wide box: its colour stays near the first colour.
    CShotTool_AddText text;
    // Filled in by hand, without a list or an edit, to have a box far wider than the word.
    text.m_rcClip = RECT{0, 0, 999, 99};
    text.m_rcText = RECT{0, 0, 994, 94};
    text.m_strText = L"W";
    text.m_crFirst = RGB(255, 0, 0);
    text.m_crSecond = RGB(0, 0, 255);
    text.m_pFont = std::make_unique<CFont>();
    CreateUiFont(*text.m_pFont, 40, text.m_strFace);
    CImage picture = MakeImage(1000, 100);
    text.Draw(&picture);
    int red = 0, blue = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 1000; ++x) {
            red += At(picture, x, y)[2];
            blue += At(picture, x, y)[0];
        }
    EXPECT_GT(red, 0);
    // The letter covers a small part of the 994 pixels, so hardly any blue is mixed in. A gradient
    // fitted to the word alone would give about as much blue as red and fail here.
    EXPECT_GT(red, 20 * blue);
}

TEST(ShotToolText, TheToolKeepsItsFixedAnswers) {
    CShotTool_AddText text;
    text.SetStartPoint(7, 9);
    EXPECT_EQ(text.GetEndPoint(), (POINT{7, 9}));
    // A text has no drag: the end stays at the start point, and a move asks for no new drawing.
    EXPECT_FALSE(text.SetEndPoint(50, 50));
    EXPECT_FALSE(text.NeedsRender());
    // Empty because it has neither an open edit nor a filed string.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.m_crFirst, 0u);
    EXPECT_EQ(text.m_nFontHeight, 20);
    text.Draw(nullptr);  // a null picture draws nothing
}

}  // namespace
