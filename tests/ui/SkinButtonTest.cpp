// The icon button: its hover background, its state pictures and where they are drawn.
#include <gtest/gtest.h>

#include "annotation/ImageCreate.h"
#include "tests/annotation/PixelTestUtil.h"
#include "ui/SkinButton.h"

namespace {

// An opaque one-colour picture of width x height.
std::shared_ptr<const CStraightImage> Square(int width, int height, COLORREF colour) {
    CImage picture;
    CreateSolid(picture, width, height, colour, 255);
    return ToGdiplusImage(picture);
}

// Bounding box of the frame's pixels whose alpha is not zero; all zero when none.
RECT Drawn(const CImage& frame) {
    // The box starts empty, and UnionRect ignores an empty rectangle, so the origin is not pulled
    // into the result. Right and bottom are exclusive, hence the + 1.
    RECT box{};
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            if (AlphaAt(frame, x, y)) box = UnionRect(box, RECT{x, y, x + 1, y + 1});
    return box;
}

}  // namespace

TEST(SkinButton, PictureIsCentredInItsRectangle) {
    struct Case {
        RECT rect;
        int edge;
        POINT at;
    };
    // The position is (left + right - edge) / 2, with the sum taken before the division. For the
    // first row that is (100 + 133 - 21) / 2 = 106. The order matters for negative coordinates:
    // -11 + (21 - 4) / 2 would give -3 instead of -2.
    const Case cases[] = {
        {{100, 0, 133, 33}, 21, {106, 6}},  // the dialog's close button
        {{100, 0, 133, 33}, 20, {106, 6}},  // odd space left: truncated
        {{10, 20, 31, 41}, 21, {10, 20}},   // the picture has the rectangle's size
        {{-11, -11, 10, 10}, 4, {-2, -2}},  // (10 - 4 - 11) / 2 truncates toward zero
        {{50, 0, 60, 10}, 14, {48, -2}},    // larger than the rectangle
    };
    for (const Case& c : cases) {
        SkinButton button;
        button.rect = c.rect;
        const auto picture = Square(c.edge, c.edge, RGB(255, 255, 255));
        // Both pictures of the state are the same, so only the position is under test.
        button.states.push_back({picture, picture});
        button.currentState = 0;
        CImage frame = MakeImage(200, 60);
        DrawSkinButton(button, frame);
        const RECT expected{c.at.x, c.at.y, c.at.x + c.edge, c.at.y + c.edge};
        RECT visible;
        // A picture may reach past the frame, where nothing can be drawn. The last case covers
        // {48, -2, 62, 12}, of which {48, 0, 62, 12} remains.
        IntersectRect(&visible, expected, RECT{0, 0, 200, 60});
        EXPECT_EQ(Drawn(frame), visible) << c.rect.left << ", " << c.edge;
    }
}

TEST(SkinButton, HotShowsBackgroundAndHotPicture) {
    SkinButton button;
    button.backgroundTop = button.backgroundBottom = 0x371DE6;
    // The arguments are x, y, width and height, so the rectangle becomes {4, 2, 13, 11}. The 3 x 3
    // picture then lands at (4 + 13 - 3) / 2 = 7 and (2 + 11 - 3) / 2 = 5.
    button.InitBackground(4, 2, 9, 9);
    // The hot picture comes first in a state and the normal one second: white is expected under
    // the pointer, grey otherwise.
    button.states.push_back({Square(3, 3, RGB(255, 255, 255)), Square(3, 3, 0x666666)});
    button.currentState = 0;

    CImage frame = MakeImage(16, 16);
    DrawSkinButton(button, frame);
    EXPECT_EQ(Drawn(frame), (RECT{7, 5, 10, 8})) << "normal: the picture alone";
    EXPECT_EQ(At(frame, 8, 6), (Pixel{0x66, 0x66, 0x66, 255}));

    button.hot = true;
    frame = MakeImage(16, 16);
    DrawSkinButton(button, frame);
    EXPECT_EQ(Drawn(frame), (RECT{4, 2, 13, 11}));
    EXPECT_EQ(At(frame, 4, 2), (Pixel{0x37, 0x1D, 0xE6, 255}));
    EXPECT_EQ(At(frame, 8, 6), (Pixel{255, 255, 255, 255}));

    // currentState is an index into states, and -1 selects none; hot is still set, so the
    // background goes on being drawn.
    button.currentState = -1;
    frame = MakeImage(16, 16);
    DrawSkinButton(button, frame);
    EXPECT_EQ(At(frame, 8, 6), (Pixel{0x37, 0x1D, 0xE6, 255})) << "no state: background only";
}

TEST(SkinButton, BackgroundFollowsTheColourRule) {
    struct Case {
        COLORREF top, bottom;
        Pixel first, last;  // top and bottom row
    };
    // Row r of n blends by (r + 1) / n, so the last row has exactly the bottom colour while the
    // first is already past the top one: 255 * 1 / 2 = 127. Two zero colours give opaque black,
    // not a missing background.
    const Case cases[] = {
        {0x371DE6, 0x371DE6, {0x37, 0x1D, 0xE6, 255}, {0x37, 0x1D, 0xE6, 255}},
        {0x000000, 0x0000FF, {0, 0, 127, 255}, {0, 0, 255, 255}},  // 2 rows: red 127, 255
        {0, 0, {0, 0, 0, 255}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SkinButton button;
        // The colours have to be set before InitBackground, which paints them into the picture.
        button.backgroundTop = c.top;
        button.backgroundBottom = c.bottom;
        button.InitBackground(3, 4, 5, 2);
        EXPECT_EQ(button.rect, (RECT{3, 4, 8, 6}));
        ASSERT_TRUE(button.hoverBackground);
        const CImage& pixels = button.hoverBackground->GetPixels();
        EXPECT_EQ(At(pixels, 0, 0), c.first);
        EXPECT_EQ(At(pixels, 4, 1), c.last);
    }
}

TEST(SkinButton, InitBackgroundKeepsAnExistingBackground) {
    SkinButton button;
    button.backgroundTop = button.backgroundBottom = 0xFFFFFF;
    button.InitBackground(0, 0, 10, 10);
    const CStraightImage* first = button.hoverBackground.get();
    // A second call changes only the rectangle, to 20 + 40 = 60 and 30 + 50 = 80. The background
    // keeps its first size and is not stretched or rebuilt.
    button.InitBackground(20, 30, 40, 50);
    EXPECT_EQ(button.hoverBackground.get(), first);
    EXPECT_EQ(button.hoverBackground->GetWidth(), 10);
    EXPECT_EQ(button.rect, (RECT{20, 30, 60, 80})) << "the rectangle moves all the same";
}

TEST(SkinButton, StateImagesOfTheCloseCross) {
    SkinButton button;
    // Each call appends a state and makes it the current one, so currentState goes from -1 to 0
    // and then to 1.
    button.AddStateImages(21);  // one white cross for both states
    ASSERT_EQ(button.states.size(), 1u);
    EXPECT_EQ(button.currentState, 0);
    const SkinButtonState& shared = button.states[0];
    ASSERT_TRUE(shared.hotImage);
    // Compares pointers: without a normal colour, one picture serves both states.
    EXPECT_EQ(shared.hotImage, shared.normalImage);
    EXPECT_EQ(shared.hotImage->GetWidth(), 21);

    button.AddStateImages(27, 0x666666);  // shrunk from the large picture, grey when normal
    ASSERT_EQ(button.states.size(), 2u);
    EXPECT_EQ(button.currentState, 1);
    const SkinButtonState& coloured = button.states[1];
    ASSERT_TRUE(coloured.hotImage && coloured.normalImage);
    EXPECT_NE(coloured.hotImage, coloured.normalImage);
    EXPECT_EQ(coloured.normalImage->GetWidth(), 27);
    const CImage& hot = coloured.hotImage->GetPixels();
    const CImage& normal = coloured.normalImage->GetPixels();
    int inked = 0;
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 27; ++x) {
            const Pixel h = At(hot, x, y), n = At(normal, x, y);
            EXPECT_EQ(n[3], h[3]) << "recolouring keeps the alpha";
            // The grey is expected even where alpha is 0, because recolouring replaces the colour
            // of every pixel and leaves the alpha alone.
            EXPECT_EQ(n, (Pixel{0x66, 0x66, 0x66, h[3]}));
            if (h[3] == 255) {
                EXPECT_EQ(h, (Pixel{255, 255, 255, 255})) << "the cross is white";
            }
            inked += h[3] != 0;
        }
    // Two fully transparent pictures would pass the loop above, so more than 27 visible pixels are
    // required.
    EXPECT_GT(inked, 27);

    // Reset drops the states and the background together, and the index returns to -1 so that it
    // cannot point into the emptied list.
    button.Reset();
    EXPECT_TRUE(button.states.empty());
    EXPECT_EQ(button.currentState, -1);
    EXPECT_FALSE(button.hoverBackground);
}
