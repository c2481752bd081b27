// The overlay's text entry: the edit box it makes for the text tool, what reaches the
// edit, its background picture, and the text filed at the next click.
#include <gtest/gtest.h>

#include "annotation/ShotTool_AddText.h"
#include "annotation/ShotTool_Image.h"
#include "capture/TextEntry.h"
#include "platform/Messages.h"
#include "tests/annotation/PixelTestUtil.h"
#include "tests/ui/TextInk.h"

namespace {

const RECT kSel{100, 100, 500, 400};

struct Overlay {
    Overlay() : entry(window, tools) {
        tools.m_nKind = TOOL_TEXT;
        screen = MakeImage(600, 500, Pixel{10, 20, 30, 255});
    }
    // A click with the text tool, as the overlay handles it.
    void Click(POINT pt) {
        if (entry.OnLButtonDown(pt, false)) return;
        if (tools.BeginTool(pt, kSel, 0, 0)) {
            entry.MakeTextEditBrush(screen);
            tools.CreateTextEdit(&entry);
        }
    }
    platform::CWnd window;
    CShotToolList tools;
    CTextEntry entry;
    CImage screen;
};

TEST(TextEntry, TypingAbEnterCdFilesTwoLines) {
    Overlay o;
    o.entry.SetTextColour(RGB(255, 0, 0));
    o.Click(POINT{300, 200});
    ASSERT_TRUE(o.entry.IsTyping());
    EXPECT_EQ(o.entry.GetRect(), (RECT{300, 200, 494, 394}));
    EXPECT_TRUE(o.entry.IsOverEdit(POINT{493, 393}));
    EXPECT_FALSE(o.entry.IsOverEdit(POINT{494, 300}));
    EXPECT_TRUE(o.entry.OnChar(L"ab"));
    EXPECT_TRUE(o.entry.OnKeyDown(VK_RETURN, false, false));
    EXPECT_TRUE(o.entry.OnChar(L"cd"));
    o.Click(POINT{150, 150});  // elsewhere in the selection: ends the entry only
    EXPECT_FALSE(o.entry.IsTyping());
    EXPECT_EQ(o.tools.m_pCurrent, nullptr);
    ASSERT_EQ(o.tools.m_tools.size(), 1u);
    const auto& text = static_cast<const CShotTool_AddText&>(*o.tools.m_tools[0]);
    EXPECT_EQ(text.m_strText, L"ab\ncd");
    CImage frame = MakeImage(600, 500);
    text.Draw(&frame);
    EXPECT_EQ(InkRowBands(frame).size(), 2u);
    const RECT ink = InkBounds(frame);
    EXPECT_GE(ink.left, 300);
    EXPECT_GE(ink.top, 200);
    EXPECT_LE(ink.bottom, 400);
}

TEST(TextEntry, ClickInsideTheBoxMovesTheCaretInsteadOfEndingTheEntry) {
    Overlay o;
    o.Click(POINT{300, 200});
    o.entry.OnChar(L"abc");
    o.Click(POINT{301, 205});
    EXPECT_TRUE(o.entry.IsTyping());
    EXPECT_EQ(o.entry.Control()->Edit().GetCaret(), 0u);
    o.entry.OnLButtonUp();
    o.entry.OnChar(L">");
    o.Click(POINT{120, 120});
    ASSERT_EQ(o.tools.m_tools.size(), 1u);
    EXPECT_EQ(static_cast<const CShotTool_AddText&>(*o.tools.m_tools[0]).m_strText, L">abc");
}

TEST(TextEntry, EditBackgroundIsThePictureUnderTheBoxWithFiledAnnotations) {
    Overlay o;
    // A filed text first, then a new box over part of it.
    o.Click(POINT{300, 200});
    o.entry.OnChar(L"■■■■");
    o.Click(POINT{120, 120});
    ASSERT_EQ(o.tools.m_tools.size(), 1u);
    CImage expected;
    MakeTextEditPicture(o.screen, o.tools, POINT{300, 200}, kSel, expected);
    EXPECT_EQ(expected.GetWidth(), 201);
    EXPECT_EQ(expected.GetHeight(), 201);
    EXPECT_EQ(At(expected, 199, 199), (Pixel{10, 20, 30, 255}));
    EXPECT_NE(InkBounds(expected), RECT{}) << "the filed text shows";

    o.Click(POINT{300, 200});
    ASSERT_TRUE(o.entry.IsTyping());
    CImage frame = MakeImage(600, 500, Pixel{0, 0, 0, 255});
    o.entry.Draw(frame);
    // Inside the border, away from the caret: the picture under the box.
    for (int y = 205; y < 393; ++y)
        for (int x = 310; x < 493; ++x)
            ASSERT_EQ(At(frame, x, y), At(expected, x - 300, y - 200)) << x << "," << y;
}

TEST(TextEntry, PictureOutsideTheScreenStaysBlack) {
    CShotToolList tools;
    CImage screen = MakeImage(50, 50, Pixel{255, 255, 255, 255});
    CImage out;
    MakeTextEditPicture(screen, tools, POINT{40, 40}, RECT{0, 0, 59, 59}, out);
    ASSERT_EQ(out.GetWidth(), 20);
    EXPECT_EQ(At(out, 5, 5), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(At(out, 15, 15)[0], 0);
    // A 24-bit screen, as the overlay keeps it.
    CImage screen24;
    screen24.Create(50, -50, 24);
    screen24.GetPixelAddress(41, 42)[0] = 7;
    screen24.GetPixelAddress(41, 42)[2] = 9;
    MakeTextEditPicture(screen24, tools, POINT{40, 40}, RECT{0, 0, 59, 59}, out);
    EXPECT_EQ(At(out, 1, 2), (Pixel{7, 0, 9, 255}));
    EXPECT_EQ(At(out, 0, 0), (Pixel{0, 0, 0, 255}));
}

TEST(TextEntry, NothingReachesAClosedEdit) {
    Overlay o;
    EXPECT_FALSE(o.entry.OnChar(L"a"));
    EXPECT_FALSE(o.entry.OnKeyDown(VK_LEFT, false, false));
    EXPECT_FALSE(o.entry.OnLButtonDown(POINT{300, 200}, false));
    EXPECT_FALSE(o.entry.CaretBlinked());
    o.Click(POINT{490, 200});  // too close to the edge: no box
    EXPECT_FALSE(o.entry.IsTyping());
    EXPECT_FALSE(o.entry.OnChar(L"a"));
}

}  // namespace
