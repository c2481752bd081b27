/*
 * Computes a soft shadow once as alpha values and then draws it around rectangles of varying size.
 * BuildShadowCorner shapes one corner from a quarter of a disc; BuildShadowPieces mirrors it into
 * four corners, takes one row of it for the edge strips and tints them. The constructor runs this
 * chain, so a later change of cornerWidth or colour needs BuildShadowPieces again, whereas
 * SetDrawSize affects just where DrawShadowFrame puts the pieces.
 */
#include "ui/ShadowFrame.h"

#include <cmath>

#include "annotation/DiscMask.h"
#include "annotation/ImageColour.h"
#include "ui/DrawImage.h"

namespace {

constexpr int kDefaultInsideWidth = 500;
constexpr int kDefaultInsideHeight = 300;

BYTE& AlphaAt(CImage& image, int x, int y) {
    return image.GetPixelAddress(x, y)[3];
}

// Measured from the pixel's centre, so it does not reach 0: the nearest pixel, (s - 1, s - 1), is
// about 0.71 away.
double DistanceToCorner(int s, int x, int y) {
    return std::hypot(s - (x + 0.5), s - (y + 0.5));
}

// A width x height alpha-only piece whose pixel (x, y) takes the corner alpha alphaOf(x, y).
template <typename AlphaOf>
CImage MakePiece(int width, int height, AlphaOf alphaOf) {
    CImage piece;
    if (!piece.Create(width, height, 32, CImage::createAlphaChannel)) return piece;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) AlphaAt(piece, x, y) = alphaOf(x, y);
    return piece;
}

}  // namespace

void BuildShadowCorner(CImage& corner, int s) {
    corner.Destroy();
    if (s <= 0) return;
    // For s = 10, R is 12: the disc's centre (12, 12) lies past (s, s), so the corner shows just
    // part of the quarter.
    const int R = int(1.2 * s);
    CImage disc;
    CreateDisc(disc, 2 * R, 0.25, 0);
    if (disc.IsNull()) return;

    // The rim: the partly covered pixels of the disc's top-left quarter.
    double dmax = 0.0;
    for (int y = 0; y < R; ++y) {
        for (int x = 0; x < R; ++x) {
            BYTE a = AlphaAt(disc, x, y);
            if (a > 0 && a < 255) dmax = std::max(dmax, DistanceToCorner(s, x, y));
        }
    }
    // Alpha falls off with the distance from (s, s), the surrounded rectangle's corner.
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            BYTE& a = AlphaAt(disc, x, y);
            if (a == 0 || dmax <= 0.0) continue;
            // t is 0 at the farthest rim pixel and nears 1 towards (s, s).
            const double t = (dmax - DistanceToCorner(s, x, y)) / dmax;
            // The roots multiply to t^0.75, and the last factor stays below 1/3. For a = 255 and t
            // = 0.5 this is 255 * 0.595 * 0.143, about 21.7, which the next step lowers to 19.5,
            // stored as 19.
            double v = a * std::sqrt(std::sqrt(t)) * std::sqrt(t) * (t / (4.0 - t));
            if (v > 10.0) v *= 0.9;
            // The floor of 1 keeps a pixel the disc covers in the shadow even where v truncates to
            // 0.
            a = BYTE(std::max(1, int(v)));
        }
    }
    if (!corner.Create(s, s, 32, CImage::createAlphaChannel)) return;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if (BYTE a = AlphaAt(disc, x, y)) AlphaAt(corner, x, y) = a;
}

void BuildShadowPieces(ShadowFrame& frame) {
    // Cleared first, so an empty corner leaves null pieces instead of those of earlier settings.
    for (auto& piece : frame.pieces) piece.reset();
    const int s = frame.cornerWidth;
    CImage T;
    BuildShadowCorner(T, s);
    if (T.IsNull()) return;
    auto t = [&](int x, int y) { return AlphaAt(T, x, y); };
    // Listed in the order of Piece, because DrawShadowFrame indexes the pieces by that enum.
    CImage images[8] = {
        MakePiece(s, s, [&](int x, int y) { return t(x, y); }),
        MakePiece(s, s, [&](int x, int y) { return t(s - 1 - x, y); }),
        MakePiece(s, s, [&](int x, int y) { return t(s - 1 - x, s - 1 - y); }),
        MakePiece(s, s, [&](int x, int y) { return t(x, s - 1 - y); }),
        // The edges repeat the corners' innermost row or column, read outward.
        MakePiece(1, s, [&](int, int y) { return t(y, s - 1); }),
        MakePiece(s, 1, [&](int x, int) { return t(s - 1 - x, s - 1); }),
        MakePiece(1, s, [&](int, int y) { return t(s - 1 - y, s - 1); }),
        MakePiece(s, 1, [&](int x, int) { return t(x, s - 1); }),
    };
    for (int i = 0; i < 8; ++i) {
        if (frame.colour != 0) Colorize(images[i], frame.colour, false);
        frame.pieces[std::size_t(i)] = ToGdiplusImage(images[i]);
    }
}

ShadowFrame::ShadowFrame(int s, COLORREF shadowColour)
    : cornerWidth(s),
      cornerHeight(s),
      drawWidth(2 * s + kDefaultInsideWidth),
      drawHeight(2 * s + kDefaultInsideHeight),
      colour(shadowColour) {
    BuildShadowPieces(*this);
}

void ShadowFrame::SetDrawSize(int width, int height) {
    // Below 2s the corners would overlap and the edges between them would have negative length.
    if (width < 2 * cornerWidth || height < 2 * cornerHeight) return;
    drawWidth = width;
    drawHeight = height;
}

void ShadowFrame::DrawShadowFrame(CImage& frame) const {
    DrawShadowFrame(frame, 0, 0);
}

void ShadowFrame::DrawShadowFrame(CImage& frame, int originX, int originY) const {
    const int W = drawWidth, H = drawHeight, s = cornerWidth;
    // Places in the whole picture, moved into frame's own coordinates; the draws clip.
    const int x0 = -originX, y0 = -originY;
    auto piece = [&](Piece p) { return pieces[std::size_t(p)].get(); };
    auto at = [&](int left, int top, int right, int bottom) {
        // With width 200, s 10 and originX 180, the right edge at 190 to 200 lands at 10 to 20 in
        // frame.
        return RECT{x0 + left, y0 + top, x0 + right, y0 + bottom};
    };
    DrawImage(frame, piece(kTopLeft), x0, y0);
    DrawImage(frame, piece(kBottomLeft), x0, y0 + H - s);
    DrawImage(frame, piece(kBottomRight), x0 + W - s, y0 + H - s);
    DrawImage(frame, piece(kTopRight), x0 + W - s, y0);
    const ImageAttributes tile{WrapModeTile};
    DrawImageScaled(frame, piece(kTopEdge), at(s, 0, W - s, s), &tile);
    DrawImageScaled(frame, piece(kBottomEdge), at(s, H - s, W - s, H), &tile);
    DrawImageScaled(frame, piece(kLeftEdge), at(0, s, s, H - s), &tile);
    DrawImageScaled(frame, piece(kRightEdge), at(W - s, s, W, H - s), &tile);
}
