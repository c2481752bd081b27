// The edit control drawn into its parent's frame: border, background, text where the
// entered text will be drawn, caret and selection.
#include <gtest/gtest.h>

#include <cstdlib>

#include "annotation/ImageCreate.h"
#include "annotation/TextAlpha.h"
#include "platform/Messages.h"
#include "tests/annotation/PixelTestUtil.h"
#include "ui/TextEditControl.h"

namespace {

// Position in the parent's frame. It is 200 x 140, the size of the background pictures, and its
// right and bottom are exclusive: the last pixel inside is (219, 149).
const RECT kBox{20, 10, 220, 150};

CFont Font() {
    CFont font;
    CreateUiFont(font, 20, L"微软雅黑");
    return font;
}

// A control on an opaque black frame, with a clock the tests set by hand so that the caret's
// blinking needs no waiting. The clock's lambda captures this and the control is given the
// background's address, so a Fixture must stay where it was built. Declaring background before
// control keeps the picture alive until the control is destroyed.
struct Fixture {
    Fixture() : control(kBox, 1024, Font()) {
        frame = MakeImage(240, 160, Pixel{0, 0, 0, 255});
        background = MakeImage(200, 140, Pixel{0, 0, 40, 255});  // dark red
        control.SetTextColour(RGB(255, 255, 255));
        control.SetBackground(&background);
        control.Edit().SetClock([this] { return now; });
        control.Edit().SetBlinkTime(500);
    }
    CImage frame;
    CImage background;
    CTextEditControl control;
    // Read by the control's clock, in the same unit as the blink time of 500. At 0 the caret
    // shows; at 500 and 600 it is hidden.
    std::uint64_t now = 0;
};

TEST(TextEditControl, BorderAndBackgroundFillTheBoxOnly) {
    Fixture f;
    f.control.Draw(f.frame);
    EXPECT_EQ(At(f.frame, 20, 10), (Pixel{100, 100, 100, 255}));
    EXPECT_EQ(At(f.frame, 219, 149), (Pixel{100, 100, 100, 255}));
    EXPECT_EQ(At(f.frame, 120, 149), (Pixel{100, 100, 100, 255}));
    EXPECT_EQ(At(f.frame, 200, 100), (Pixel{0, 0, 40, 255})) << "the picture under the box";
    EXPECT_EQ(At(f.frame, 19, 10), (Pixel{0, 0, 0, 255})) << "outside: untouched";
    EXPECT_EQ(At(f.frame, 220, 150), (Pixel{0, 0, 0, 255}));
}

TEST(TextEditControl, TextShowsWhereTheEnteredTextWillBeDrawn) {
    Fixture f;
    const std::wstring text = L"The edit wraps lines where the text is drawn later, 中文也一样。";
    f.control.Edit().TypeText(text);
    f.now = 500;  // caret hidden
    ASSERT_FALSE(f.control.Edit().IsCaretOn());
    // Over black, white text leaves its coverage as a grey level, so one colour channel is enough
    // to compare the two pictures.
    CImage black = MakeImage(200, 140, Pixel{0, 0, 0, 255});
    f.control.SetBackground(&black);
    f.control.Draw(f.frame);

    CImage expected = MakeImage(240, 160, Pixel{0, 0, 0, 255});
    const CFont font = Font();
    DrawTextGradient(expected, text.c_str(), kBox.left, kBox.top, kBox.right, kBox.bottom, &font,
                     RGB(255, 255, 255), RGB(255, 255, 255));
    int ink = 0;
    // The outermost pixel on each side is skipped: the control draws its border there and the
    // expected picture has none.
    for (int y = kBox.top + 1; y < kBox.bottom - 1; ++y)
        for (int x = kBox.left + 1; x < kBox.right - 1; ++x) {
            const int got = At(f.frame, x, y)[1], want = At(expected, x, y)[1];
            ASSERT_LE(std::abs(got - want), 1) << x << "," << y;
            // Counts ink in the expected picture, so that two blank pictures cannot pass as equal.
            ink += want > 0;
        }
    EXPECT_GT(ink, 200);
}

TEST(TextEditControl, CaretBlinksAtItsPlace) {
    Fixture f;
    f.control.Edit().TypeText(L"ab");
    const RECT caret = f.control.GetCaretRect();
    EXPECT_EQ(caret.top, kBox.top);
    EXPECT_GT(caret.left, kBox.left);
    const int midY = (caret.top + caret.bottom) / 2;
    f.control.Draw(f.frame);
    EXPECT_EQ(At(f.frame, caret.left, midY), (Pixel{255, 255, 255, 255}));
    f.now = 600;
    // Drawn into the same frame again: the control has to paint its background over the old caret,
    // or the white pixel would remain.
    f.control.Draw(f.frame);
    EXPECT_NE(At(f.frame, caret.left, midY), (Pixel{255, 255, 255, 255}));
}

TEST(TextEditControl, SelectionIsHighlighted) {
    Fixture f;
    f.control.Edit().TypeText(L"hello world");
    // Taken before the selection is made, while the caret stands after the last letter. It marks
    // where the text ends for both samples below.
    const RECT caret = f.control.GetCaretRect();
    f.control.Edit().KeyDown('A', false, true);
    // Hides the caret, so that it cannot colour the sampled pixels.
    f.now = 600;
    f.control.Draw(f.frame);
    // Between the glyphs' rows: just below the line's top, the highlight tints the picture.
    const Pixel p = At(f.frame, (kBox.left + caret.left) / 2, caret.top + 1);
    // The background has no blue at all, so any blue here comes from the highlight.
    EXPECT_GT(p[0], 40) << "blue added";
    const Pixel after = At(f.frame, caret.left + 30, caret.top + 1);
    EXPECT_EQ(after, (Pixel{0, 0, 40, 255})) << "past the text: not selected";
}

TEST(TextEditControl, PointerEventsInParentCoordinates) {
    Fixture f;
    f.control.Edit().TypeText(L"abc");
    // A press outside the box is refused and must leave the caret where typing put it, after the
    // third letter.
    EXPECT_FALSE(f.control.OnLButtonDown(POINT{5, 5}, false)) << "outside the box";
    EXPECT_EQ(f.control.Edit().GetCaret(), 3u);
    EXPECT_TRUE(f.control.OnLButtonDown(POINT{kBox.left, kBox.top + 5}, false));
    EXPECT_EQ(f.control.Edit().GetCaret(), 0u);
    // Dragging needs the press before it: the press at the left edge set the caret to 0, and
    // moving beyond the text extends the selection to its end, 3.
    f.control.OnMouseMove(POINT{kBox.right - 2, kBox.top + 5});
    f.control.OnLButtonUp();
    EXPECT_EQ(f.control.Edit().SelEnd(), 3u);
    EXPECT_EQ(f.control.GetWindowText(), L"abc");
}

}  // namespace
