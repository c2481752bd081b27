// The soft shadow: its corner picture, its eight pieces and how they join around a frame.
#include <gtest/gtest.h>

#include "tests/annotation/PixelTestUtil.h"
#include "ui/ShadowFrame.h"

namespace {

// Reads one alpha value from a piece. The piece pointer is followed without a test, so the frame
// needs a width above zero: at width 0 every piece is null.
int PieceAlpha(const ShadowFrame& frame, ShadowFrame::Piece piece, int x, int y) {
    return AlphaAt(frame.pieces[std::size_t(piece)]->GetPixels(), x, y);
}

}  // namespace

TEST(ShadowCorner, WidthSevenPeaksNextToTheSurroundedCornerAndFadesToNothingOutside) {
    CImage corner;
    BuildShadowCorner(corner, 7);
    ASSERT_EQ(corner.GetWidth(), 7);
    ASSERT_EQ(corner.GetHeight(), 7);
    // Collects the peak over the whole corner, so that the pixel nearest the frame can be compared
    // with it afterwards.
    int highest = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            highest = std::max(highest, AlphaAt(corner, x, y));
            // The OR of blue, green and red is 0 only when all three are, so this one check
            // demands pure black.
            EXPECT_EQ(At(corner, x, y)[0] | At(corner, x, y)[1] | At(corner, x, y)[2], 0);
        }
    EXPECT_EQ(AlphaAt(corner, 6, 6), highest);
    EXPECT_LE(highest, 76);
    EXPECT_GT(highest, 50);
    EXPECT_EQ(AlphaAt(corner, 0, 0), 0);  // outside the rounding disc (R = 8)
    // Symmetric about the diagonal, and rising toward (7, 7) along both edges.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(AlphaAt(corner, x, y), AlphaAt(corner, y, x));
    // Only the bottom row is walked; the symmetry checked just above carries the result over to
    // the last column.
    for (int x = 1; x < 7; ++x) EXPECT_GE(AlphaAt(corner, x, 6), AlphaAt(corner, x - 1, 6));
}

TEST(ShadowCorner, NoWidthGivesNoPicture) {
    CImage corner;
    BuildShadowCorner(corner, 0);
    EXPECT_TRUE(corner.IsNull());
    // The frame object is still valid at width 0, but it has no pieces, so drawing has to cope
    // with null entries.
    ShadowFrame frame(0, 0);
    for (const auto& piece : frame.pieces) EXPECT_EQ(piece, nullptr);
    CImage target = MakeImage(20, 20);
    frame.DrawShadowFrame(target);  // draws nothing, and does not crash
    EXPECT_EQ(AlphaAt(target, 0, 0), 0);
}

TEST(ShadowFrame, PiecesAreTheCornerTurnedAndItsInnermostRowReadOutward) {
    ShadowFrame frame(7, 0);
    CImage T;
    BuildShadowCorner(T, 7);
    const int s = 7;
    // The right-hand pieces read T from its last column and the bottom ones from its last row.
    // Pixel (0, 0) of the bottom right piece is therefore T(6, 6), the strongest value, lying next
    // to the frame.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            EXPECT_EQ(PieceAlpha(frame, ShadowFrame::kTopLeft, x, y), AlphaAt(T, x, y));
            EXPECT_EQ(PieceAlpha(frame, ShadowFrame::kTopRight, x, y), AlphaAt(T, s - 1 - x, y));
            EXPECT_EQ(PieceAlpha(frame, ShadowFrame::kBottomRight, x, y),
                      AlphaAt(T, s - 1 - x, s - 1 - y));
            EXPECT_EQ(PieceAlpha(frame, ShadowFrame::kBottomLeft, x, y), AlphaAt(T, x, s - 1 - y));
        }
    // All four edges come from row 6 of T. The left and top edges run from T(0, 6) to T(6, 6), the
    // right and bottom ones the other way, so each is strongest on its inner side.
    for (int i = 0; i < s; ++i) {
        EXPECT_EQ(PieceAlpha(frame, ShadowFrame::kLeftEdge, i, 0), AlphaAt(T, i, s - 1));
        EXPECT_EQ(PieceAlpha(frame, ShadowFrame::kRightEdge, i, 0), AlphaAt(T, s - 1 - i, s - 1));
        EXPECT_EQ(PieceAlpha(frame, ShadowFrame::kTopEdge, 0, i), AlphaAt(T, i, s - 1));
        EXPECT_EQ(PieceAlpha(frame, ShadowFrame::kBottomEdge, 0, i), AlphaAt(T, s - 1 - i, s - 1));
    }
    // The size before any SetDrawSize call: 514 x 314 for width 7.
    EXPECT_EQ(frame.drawWidth, 2 * s + 500);
    EXPECT_EQ(frame.drawHeight, 2 * s + 300);
}

TEST(ShadowFrame, CornersAndEdgesJoinWithoutASeamAndTheInsideStaysUntouched) {
    const int s = 7, W = 40, H = 30;
    ShadowFrame frame(s, 0);
    frame.SetDrawSize(W, H);
    CImage target = MakeImage(W, H);
    frame.DrawShadowFrame(target);
    // Both inner loops run one pixel into the corners at each end. For W = 40, x goes from 6, the
    // last column of the left corner, to 33, the first of the right one, so a jump at either join
    // is caught.
    for (int i = 0; i < s; ++i) {
        // Along the top and bottom edges, every column of the strip equals the corners'.
        for (int x = s - 1; x <= W - s; ++x) {
            EXPECT_EQ(AlphaAt(target, x, i), AlphaAt(target, s - 1, i)) << x << "," << i;
            EXPECT_EQ(AlphaAt(target, x, H - 1 - i), AlphaAt(target, s - 1, H - 1 - i));
        }
        for (int y = s - 1; y <= H - s; ++y) {
            EXPECT_EQ(AlphaAt(target, i, y), AlphaAt(target, i, s - 1)) << i << "," << y;
            EXPECT_EQ(AlphaAt(target, W - 1 - i, y), AlphaAt(target, W - 1 - i, s - 1));
        }
    }
    for (int y = s; y < H - s; ++y)
        for (int x = s; x < W - s; ++x) EXPECT_EQ(At(target, x, y), (Pixel{0, 0, 0, 0}));
    // Mirror images of one another on all four sides.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            EXPECT_EQ(AlphaAt(target, x, y), AlphaAt(target, W - 1 - x, y));
            EXPECT_EQ(AlphaAt(target, x, y), AlphaAt(target, x, H - 1 - y));
        }
}

TEST(ShadowFrame, AColourMakesAGlowOfThatColour) {
    ShadowFrame glow(7, 0xFF9900);  // the preview's blue glow
    const CImage& piece = glow.pieces[ShadowFrame::kTopLeft]->GetPixels();
    // The colour is a COLORREF, with blue in the high byte, and pixels are stored blue, green,
    // red, alpha. The colour bytes are not scaled by alpha. Alpha is taken from the piece itself,
    // so only the colour is tested here.
    EXPECT_EQ(At(piece, 6, 6), (Pixel{0xFF, 0x99, 0x00, BYTE(AlphaAt(piece, 6, 6))}));
    ShadowFrame black(7, 0);
    EXPECT_EQ(At(black.pieces[ShadowFrame::kTopLeft]->GetPixels(), 6, 6)[0], 0);
}

// The limit is 2 * 7 = 14, where opposite corners just meet with no edge between them. A width of
// 13 is refused and the old 514 stays, although the height of 100 would do.
TEST(ShadowFrame, DrawSizeBelowTwiceTheWidthIsIgnored) {
    ShadowFrame frame(7, 0);
    frame.SetDrawSize(13, 100);
    EXPECT_EQ(frame.drawWidth, 514);
    frame.SetDrawSize(14, 14);
    EXPECT_EQ(frame.drawWidth, 14);
    EXPECT_EQ(frame.drawHeight, 14);
}

TEST(ShadowFrame, AnyPartDrawnOnItsOwnIsThatPartOfTheWholePicture) {
    const int s = 7, W = 40, H = 30;
    ShadowFrame frame(s, 0xFF9900);
    frame.SetDrawSize(W, H);
    CImage whole = MakeImage(W, H);
    frame.DrawShadowFrame(whole);
    // The four sides the shadow window shows, a part across a corner and the edges' joins,
    // and one reaching past the picture.
    const RECT parts[] = {{0, 0, W, s},  {0, H - s, W, H}, {0, s, s, H - s}, {W - s, s, W, H - s},
                          {3, 2, 12, 9}, {5, 5, 35, 25},   {30, 20, 50, 40}};
    // Each part gets a fresh target of its own size, and its left and top are passed as the
    // offset: target pixel (0, 0) shows picture pixel (left, top).
    for (const RECT& part : parts) {
        const int width = RectWidth(part), height = RectHeight(part);
        CImage piece = MakeImage(width, height);
        frame.DrawShadowFrame(piece, part.left, part.top);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int wx = part.left + x, wy = part.top + y;
                // Outside the picture the target must stay transparent. The part {30, 20, 50, 40}
                // overlaps the 40 x 30 picture only in its first 10 columns and 10 rows.
                const Pixel wanted = wx < W && wy < H ? At(whole, wx, wy) : Pixel{0, 0, 0, 0};
                ASSERT_EQ(At(piece, x, y), wanted)
                    << part.left << "," << part.top << " at " << x << "," << y;
            }
    }
}
