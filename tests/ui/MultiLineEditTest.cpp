// The edit control's model: typing, caret steps over graphemes and words, selection with
// keys and the pointer, the clipboard, wrapping that matches the drawn text, scrolling.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/Messages.h"
#include "platform/WideUtf8.h"
#include "ui/MultiLineEdit.h"

namespace {

// The edit and Width() share this font, so a width measured in a test decides exactly where the
// edit wraps.
const platform::LogFont kFont{20, FW_NORMAL, L"微软雅黑"};

int Width(const std::wstring& text) {
    return platform::MeasureTextExtent(text, kFont).cx;
}

// An edit of width x height with a private clipboard and a clock the test turns.
struct Edit {
    // The callbacks and the clock hold a pointer to this Edit, so it has to stay where it was
    // built. A copy would go on using the first one's clipboard and time.
    explicit Edit(int width = 400, int height = 200) {
        edit.SetFont(kFont);
        edit.SetSize(width, height);
        edit.m_getClipboard = [this] { return clipboard; };
        edit.m_setClipboard = [this](const std::wstring& text) { clipboard = text; };
        edit.SetClock([this] { return now; });
    }
    void Key(UINT key, bool shift = false, bool control = false) {
        edit.KeyDown(key, shift, control);
    }
    CMultiLineEdit edit;
    // Empty until something is copied or a test fills it, which lets a test tell "nothing was put
    // here" from "empty text was put here".
    std::optional<std::wstring> clipboard;
    // Milliseconds. The value moves only when a test adds to it, so the blink tests do not depend
    // on how fast they run.
    std::uint64_t now = 1000;
};

using Action = std::function<void(Edit&)>;

// The text is captured by value because the action runs later, on an Edit that does not exist yet
// when the table of cases is built.
Action Type(std::wstring text) {
    return [text](Edit& e) { e.edit.TypeText(text); };
}
Action Key(UINT key, bool shift = false, bool control = false) {
    return [=](Edit& e) { e.Key(key, shift, control); };
}
// Sets the clipboard first and then presses Ctrl+V, so the text takes the same way through
// m_getClipboard and the edit's own cleaning as a real paste.
Action Paste(std::wstring text) {
    return [text](Edit& e) {
        e.clipboard = text;
        e.Key('V', false, true);
    };
}

// One row of the keystroke table: the actions run in order on a fresh edit, then text, caret and
// anchor are compared. Caret and anchor are offsets into the text and are equal when nothing is
// selected. With a selection the anchor is the end that stays: Ctrl+Shift+Left after "one two"
// leaves the anchor at 7 and moves the caret to 4.
struct Case {
    const char* name;
    std::vector<Action> actions;
    std::wstring text;
    std::size_t caret;
    std::size_t anchor;
};

// "😀" is one code point, "👍🏽" two, "e\u0301" a letter with a combining accent.
const Case kCases[] = {
    {"typing", {Type(L"ab"), Key(VK_RETURN), Type(L"cd")}, L"ab\ncd", 5, 5},
    {"backspace", {Type(L"abc"), Key(VK_BACK)}, L"ab", 2, 2},
    {"backspace at start", {Type(L"ab"), Key(VK_HOME), Key(VK_BACK)}, L"ab", 0, 0},
    {"delete", {Type(L"abc"), Key(VK_HOME), Key(VK_DELETE)}, L"bc", 0, 0},
    {"delete at end", {Type(L"ab"), Key(VK_DELETE)}, L"ab", 2, 2},
    {"left then type", {Type(L"ac"), Key(VK_LEFT), Type(L"b")}, L"abc", 2, 2},
    {"CJK steps",
     {Type(L"你好世界"), Key(VK_LEFT), Key(VK_LEFT), Type(L"，")},
     L"你好，世界",
     3,
     3},
    {"CJK backspace", {Type(L"中文字"), Key(VK_BACK)}, L"中文", 2, 2},
    {"emoji one step", {Type(L"a😀b"), Key(VK_LEFT), Key(VK_LEFT)}, L"a😀b", 1, 1},
    {"skin tone one step", {Type(L"a👍🏽b"), Key(VK_LEFT), Key(VK_LEFT)}, L"a👍🏽b", 1, 1},
    {"skin tone one backspace", {Type(L"a👍🏽"), Key(VK_BACK)}, L"a", 1, 1},
    {"combining accent one step", {Type(L"ae\u0301"), Key(VK_LEFT)}, L"ae\u0301", 1, 1},
    {"delete a whole emoji", {Type(L"😀x"), Key(VK_HOME), Key(VK_DELETE)}, L"x", 0, 0},
    {"shift left selects", {Type(L"abcd"), Key(VK_LEFT, true), Key(VK_LEFT, true)}, L"abcd", 2, 4},
    {"typing replaces selection",
     {Type(L"abcd"), Key(VK_LEFT, true), Key(VK_LEFT, true), Type(L"X")},
     L"abX",
     3,
     3},
    {"left collapses selection",
     {Type(L"abcd"), Key(VK_LEFT, true), Key(VK_LEFT, true), Key(VK_LEFT)},
     L"abcd",
     2,
     2},
    {"right collapses selection",
     {Type(L"abcd"), Key(VK_HOME), Key(VK_RIGHT, true), Key(VK_RIGHT)},
     L"abcd",
     1,
     1},
    {"backspace deletes selection", {Type(L"abcd"), Key(VK_HOME, true), Key(VK_BACK)}, L"", 0, 0},
    {"home end", {Type(L"ab\ncd"), Key(VK_HOME)}, L"ab\ncd", 3, 3},
    {"ctrl home", {Type(L"ab\ncd"), Key(VK_HOME, false, true)}, L"ab\ncd", 0, 0},
    {"ctrl end",
     {Type(L"ab\ncd"), Key(VK_HOME, false, true), Key(VK_END, false, true)},
     L"ab\ncd",
     5,
     5},
    {"end of first line",
     {Type(L"ab\ncd"), Key(VK_HOME, false, true), Key(VK_END)},
     L"ab\ncd",
     2,
     2},
    {"up keeps column", {Type(L"abc\nabc"), Key(VK_LEFT), Key(VK_UP)}, L"abc\nabc", 2, 2},
    {"up from first line goes to start", {Type(L"abc"), Key(VK_UP)}, L"abc", 0, 0},
    {"down from last line goes to end", {Type(L"abc"), Key(VK_HOME), Key(VK_DOWN)}, L"abc", 3, 3},
    {"down to shorter line", {Type(L"a\nabcd"), Key(VK_UP), Key(VK_DOWN)}, L"a\nabcd", 6, 6},
    {"ctrl right by word",
     {Type(L"one two three"), Key(VK_HOME), Key(VK_RIGHT, false, true)},
     L"one two three",
     4,
     4},
    {"ctrl right twice",
     {Type(L"one two three"), Key(VK_HOME), Key(VK_RIGHT, false, true), Key(VK_RIGHT, false, true)},
     L"one two three",
     8,
     8},
    {"ctrl left by word",
     {Type(L"one two three"), Key(VK_LEFT, false, true)},
     L"one two three",
     8,
     8},
    {"ctrl shift left selects word",
     {Type(L"one two"), Key(VK_LEFT, true, true)},
     L"one two",
     4,
     7},
    {"ctrl backspace deletes word", {Type(L"one two"), Key(VK_BACK, false, true)}, L"one ", 4, 4},
    {"ctrl left stops at line start",
     {Type(L"ab\ncd"), Key(VK_LEFT, false, true), Key(VK_LEFT, false, true)},
     L"ab\ncd",
     2,
     2},
    {"select all", {Type(L"ab\ncd"), Key('A', false, true)}, L"ab\ncd", 5, 0},
    {"select all and type", {Type(L"ab\ncd"), Key('A', false, true), Type(L"z")}, L"z", 1, 1},
    {"paste CR LF",
     {Type(L"<>"), Key(VK_LEFT), Paste(L"one\r\ntwo\rthree\n")},
     L"<one\ntwo\nthree\n>",
     15,
     15},
    {"paste drops control characters", {Paste(L"a\x01\tb\x7F")}, L"a\tb", 3, 3},
    {"paste CJK", {Type(L"[]"), Key(VK_LEFT), Paste(L"中文\r\n输入")}, L"[中文\n输入]", 6, 6},
    {"copy paste",
     {Type(L"abc"), Key(VK_LEFT, true), Key(VK_LEFT, true), Key('C', false, true), Key(VK_END),
      Key('V', false, true)},
     L"abcbc",
     5,
     5},
    {"cut paste",
     {Type(L"abc"), Key(VK_HOME), Key(VK_RIGHT, true), Key('X', false, true), Key(VK_END),
      Key('V', false, true)},
     L"bca",
     3,
     3},
    {"shift delete cuts, shift insert pastes",
     {Type(L"abc"), Key(VK_LEFT, true), Key(VK_DELETE, true), Key(VK_HOME), Key(VK_INSERT, true)},
     L"cab",
     1,
     1},
};

// Some rows test state kept between keys. In "down to shorter line" the caret starts at offset 6,
// column 4 of "abcd". Up can only reach offset 1, the end of "a", yet Down returns to 6, because
// the wanted column is remembered and not taken again from the short line.
TEST(MultiLineEdit, Keystrokes) {
    for (const Case& c : kCases) {
        Edit e;
        for (const Action& action : c.actions) action(e);
        EXPECT_EQ(e.edit.GetText(), c.text) << c.name;
        EXPECT_EQ(e.edit.GetCaret(), c.caret) << c.name;
        EXPECT_EQ(e.edit.GetAnchor(), c.anchor) << c.name;
    }
}

TEST(MultiLineEdit, CopyPutsTheSelectionOnTheClipboard) {
    Edit e;
    e.edit.TypeText(L"ab\ncd");
    e.Key(VK_LEFT, true);
    // The caret goes from 5 to 4 and then to column 1 of the first line, offset 1, while the
    // anchor stays at 5. The selection therefore runs over the line break.
    e.Key(VK_UP, true);
    e.Key('C', false, true);
    EXPECT_EQ(e.clipboard, std::optional<std::wstring>(L"b\ncd")) << "from (0, 1) to the end";
    // End without Shift drops the selection. The clipboard is then emptied, so that a copy which
    // wrote anything at all would be noticed.
    e.Key(VK_END);
    e.clipboard.reset();
    e.Key('C', false, true);
    EXPECT_FALSE(e.clipboard) << "nothing selected: the clipboard stays as it was";
}

TEST(MultiLineEdit, TextIsLimitedAsAnEditControlsDefault) {
    Edit e(1000000);  // one line: laying out 30000 characters stays quick
    e.clipboard = std::wstring(CMultiLineEdit::kTextLimit + 10, L'a');
    // The paste is ten characters too long: it is cut at the limit, not refused as a whole. Typing
    // at the limit then adds nothing.
    e.Key('V', false, true);
    EXPECT_EQ(e.edit.GetText().size(), CMultiLineEdit::kTextLimit);
    e.edit.TypeText(L"b");
    EXPECT_EQ(e.edit.GetText().size(), CMultiLineEdit::kTextLimit);
}

// Lines as (start, end) pairs.
std::vector<std::pair<std::size_t, std::size_t>> Lines(const CMultiLineEdit& edit) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    // The end is exclusive. Where a line wraps, its end equals the next line's start; where a
    // newline ends it, the two differ by one, since the newline lies in neither line.
    for (const auto& line : edit.Layout().lines) lines.emplace_back(line.start, line.end);
    return lines;
}

using LinePairs = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(MultiLineEdit, WrapsAtWordsWithinTheWidth) {
    // Room for "hello " and a little more, not for "hello world".
    Edit e(Width(L"hello wo"));
    e.edit.TypeText(L"hello world");
    // The space at offset 5 stays on the first line, so the second begins with the "w" at 6.
    EXPECT_EQ(Lines(e.edit), (LinePairs{{0, 6}, {6, 11}}));
    e.edit.TypeText(L"\n");
    // The newline is at offset 11, so the empty line starts and ends at 12. It has to exist for
    // the caret to have a place after a final newline.
    EXPECT_EQ(Lines(e.edit), (LinePairs{{0, 6}, {6, 11}, {12, 12}})) << "an empty last line";
}

// Neither text has a space to break at, so a line takes as many characters as fit: three of the
// six Chinese ones, four of the eight Latin ones. The extra one or two pixels leave less room than
// another character needs.
TEST(MultiLineEdit, LongWordAndCjkBreakBetweenCharacters) {
    Edit e(Width(L"你好世") + 2);
    e.edit.TypeText(L"你好世界你好");
    EXPECT_EQ(Lines(e.edit), (LinePairs{{0, 3}, {3, 6}}));
    Edit latin(Width(L"abcd") + 1);
    latin.edit.TypeText(L"abcdefgh");
    EXPECT_EQ(Lines(latin.edit), (LinePairs{{0, 4}, {4, 8}}));
}

TEST(MultiLineEdit, LinesMatchTheDrawnTextsLayout) {
    // The drawn text (format 0x2810) must break where the edit did: same number of lines
    // for texts and widths of every kind.
    const std::wstring texts[] = {L"The quick brown fox jumps over the lazy dog",
                                  L"截图工具可以在图片上添加文字，也可以撤销",
                                  L"mixed 中文 and English, with punctuation!",
                                  L"line one\nline two\n\nline four", L"aaaaaaaaaaaaaaaaaaaaaaaaa"};
    for (const std::wstring& text : texts)
        for (int width : {40, 75, 120, 194, 300}) {
            Edit e(width);
            e.edit.TypeText(text);
            const int lineHeight = e.edit.Layout().lines[0].bottom - e.edit.Layout().lines[0].top;
            const SIZE drawn = platform::MeasureTextBlock(text, kFont, width, 0x2810);
            // The measured block has no line count, so its height is divided by the height of the
            // edit's first line.
            EXPECT_EQ(int(e.edit.Layout().lines.size()), drawn.cy / lineHeight)
                << width << " " << platform::WideToUtf8(text);
        }
}

// Offset 6 is both the end of the first line and the start of the second, so the offset alone does
// not say where to draw the caret. The edit has to remember that End was the last key, and forget
// it on the next step.
TEST(MultiLineEdit, CaretAtAWrapGoesToTheNextLineUnlessEndPutIt) {
    Edit e(Width(L"hello wo"));
    e.edit.TypeText(L"hello world");
    e.Key(VK_HOME, false, true);
    e.Key(VK_END);
    EXPECT_EQ(e.edit.GetCaret(), 6u);
    const RECT atEnd = e.edit.CaretRect();
    EXPECT_EQ(atEnd.top, e.edit.Layout().lines[0].top) << "End: after the first line";
    EXPECT_GT(atEnd.left, 0);
    // Left and Right bring the caret back to the same offset 6, but now it belongs to the second
    // line.
    e.Key(VK_LEFT);
    e.Key(VK_RIGHT);
    const RECT next = e.edit.CaretRect();
    EXPECT_EQ(next.top, e.edit.Layout().lines[1].top) << "stepping: before the second";
    EXPECT_EQ(next.left, 0);
    // Home goes to the start of the line the caret is shown on. Were the caret still counted to
    // the first line, this would give 0.
    e.Key(VK_HOME);
    EXPECT_EQ(e.edit.GetCaret(), 6u) << "Home of the second line";
}

// The lines are 0 to 8 and 8 to 15. From offset 1 Down reaches 8 + 1 = 9, and Up returns to 1: the
// column counts from the start of the wrapped line, not of the paragraph.
TEST(MultiLineEdit, UpAndDownOverWrappedLinesKeepTheColumn) {
    Edit e(Width(L"abc abc "));
    e.edit.TypeText(L"abc abc abc abc");
    ASSERT_EQ(e.edit.Layout().lines.size(), 2u);
    e.Key(VK_HOME, false, true);
    e.Key(VK_RIGHT);
    e.Key(VK_DOWN);
    EXPECT_EQ(e.edit.GetCaret(), 9u);
    e.Key(VK_UP);
    EXPECT_EQ(e.edit.GetCaret(), 1u);
}

TEST(MultiLineEdit, ScrollsByLinesToKeepTheCaretInView) {
    Edit e(200, 70);  // three lines of a 20-pixel font... or so; depends on the face
    // The height is read from the layout each time it is needed, because it depends on the font
    // face found on the machine.
    const auto lineHeight = [&e] {
        return e.edit.Layout().lines[0].bottom - e.edit.Layout().lines[0].top;
    };
    // Room for three and a half lines. The half line does not count as shown, so the fourth line
    // has to scroll the text by one whole line.
    e.edit.SetSize(200, lineHeight() * 3 + lineHeight() / 2);
    e.edit.TypeText(L"1\n2\n3");
    EXPECT_EQ(e.edit.FirstLine(), 0u);
    e.edit.TypeText(L"\n4");
    EXPECT_EQ(e.edit.FirstLine(), 1u);
    EXPECT_EQ(e.edit.ScrollY(), lineHeight());
    // CaretRect() is relative to the visible area: the fourth line starts at three line heights in
    // the text, less the one scrolled away.
    EXPECT_EQ(e.edit.CaretRect().top, lineHeight() * 2) << "the caret's line is the third shown";
    e.Key(VK_HOME, false, true);
    EXPECT_EQ(e.edit.FirstLine(), 0u);
    e.Key(VK_END, false, true);
    // The two backspaces remove the "4" and the newline before it. Three lines fit again, so the
    // scroll position has to go back to 0 even though the caret would also be visible without
    // that.
    e.Key(VK_BACK);
    e.Key(VK_BACK);
    EXPECT_EQ(e.edit.GetText(), L"1\n2\n3");
    EXPECT_EQ(e.edit.FirstLine(), 0u) << "nothing hidden while there is room";
}

// The second line starts at offset 12, after the eleven characters of "hello world" and the
// newline. A point after "sec" is therefore 12 + 3 = 15, and the end of the text is 12 + 11 = 23.
TEST(MultiLineEdit, PointerPlacesTheCaretAndSelects) {
    Edit e;
    e.edit.TypeText(L"hello world\nsecond line");
    const int lineHeight = e.edit.Layout().lines[0].bottom - e.edit.Layout().lines[0].top;
    // Just right of "hel" on the first line.
    e.edit.ButtonDown(POINT{Width(L"hel") + 1, lineHeight / 2}, false);
    EXPECT_EQ(e.edit.GetCaret(), 3u);
    EXPECT_EQ(e.edit.GetAnchor(), 3u);
    // Drag to the middle of the second line's "second".
    e.edit.ButtonDrag(POINT{Width(L"sec"), lineHeight + lineHeight / 2});
    e.edit.ButtonUp();
    EXPECT_EQ(e.edit.GetAnchor(), 3u);
    EXPECT_EQ(e.edit.GetCaret(), 15u);
    // Shift+press extends from the anchor.
    e.edit.ButtonDown(POINT{0, lineHeight / 2}, true);
    EXPECT_EQ(e.edit.GetAnchor(), 3u);
    EXPECT_EQ(e.edit.GetCaret(), 0u);
    e.edit.ButtonUp();
    // Far right of a line: its end; below the text: the last line.
    e.edit.ButtonDown(POINT{390, lineHeight / 2}, false);
    EXPECT_EQ(e.edit.GetCaret(), 11u);
    e.edit.ButtonDown(POINT{390, 150}, false);
    EXPECT_EQ(e.edit.GetCaret(), 23u);
    // The point is inside "world", so the whole word, 6 to 11, is selected and not just the part
    // up to the pointer.
    e.edit.ButtonDoubleClick(POINT{Width(L"hello wo"), lineHeight / 2});
    EXPECT_EQ(e.edit.SelStart(), 6u);
    EXPECT_EQ(e.edit.SelEnd(), 11u);
}

// Each hand with its skin tone is two code points, so the caret may stand at 0, 2 or 4. An odd
// offset would lie between a hand and its tone. Every pixel column is tried, and a few beyond the
// end of the text.
TEST(MultiLineEdit, PointerNeverSplitsAGrapheme) {
    Edit e;
    e.edit.TypeText(L"👍🏽👍🏽");
    for (int x = 0; x < Width(L"👍🏽👍🏽") + 5; ++x) {
        e.edit.ButtonDown(POINT{x, 5}, false);
        EXPECT_TRUE(e.edit.GetCaret() % 2 == 0) << x;
    }
}

TEST(MultiLineEdit, CompositionShowsAtTheCaretUntilCommitted) {
    Edit e;
    e.edit.TypeText(L"ab");
    e.Key(VK_LEFT);
    // The second argument is the caret's place within the composition. With the text caret at 1,
    // the drawn caret stands at 1 + 5 = 6 in the displayed text, while GetText() does not change
    // yet.
    e.edit.SetComposition(L"zhong", 5);
    EXPECT_EQ(e.edit.GetText(), L"ab");
    EXPECT_EQ(e.edit.DisplayText(), L"azhongb");
    EXPECT_EQ(e.edit.CaretRect().left, e.edit.Layout().caretX[6]);
    EXPECT_FALSE(e.edit.KeyDown(VK_LEFT, false, false)) << "keys belong to the input method";
    // Committed text arrives as ordinary typing: it takes the composition's place at the caret, so
    // no letter of "zhong" may remain.
    e.edit.TypeText(L"中");
    EXPECT_EQ(e.edit.GetText(), L"a中b");
    EXPECT_EQ(e.edit.DisplayText(), L"a中b");
    EXPECT_EQ(e.edit.GetCaret(), 2u);
    e.edit.SetComposition(L"x", 1);
    e.edit.SetComposition(L"", 0);  // cancelled
    EXPECT_EQ(e.edit.DisplayText(), L"a中b");
}

// The caret is shown in the first 500 ms after a key, hidden in the next 500, and so on. At 1700
// ms it is in the fourth stretch, hidden, with 2000 - 1700 = 300 ms to the next change.
TEST(MultiLineEdit, CaretBlinksAtTheGivenRateAndShowsOnEveryKey) {
    Edit e;
    e.edit.SetBlinkTime(500);
    e.edit.TypeText(L"a");
    EXPECT_TRUE(e.edit.IsCaretOn());
    EXPECT_EQ(e.edit.MsToCaretToggle(), 500u);
    e.now += 499;
    EXPECT_TRUE(e.edit.IsCaretOn());
    e.now += 1;
    EXPECT_FALSE(e.edit.IsCaretOn());
    e.now += 500;
    EXPECT_TRUE(e.edit.IsCaretOn());
    e.now += 700;
    EXPECT_FALSE(e.edit.IsCaretOn());
    EXPECT_EQ(e.edit.MsToCaretToggle(), 300u);
    e.Key(VK_LEFT);
    EXPECT_TRUE(e.edit.IsCaretOn()) << "a key shows the caret at once";
    // A blink time of 0 means a steady caret. After 700 ms a caret blinking at 500 would be
    // hidden, so this check tells the two apart.
    e.edit.SetBlinkTime(0);
    e.now += 700;
    EXPECT_TRUE(e.edit.IsCaretOn());
}

}  // namespace
