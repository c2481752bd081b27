// ShadowFrame: the soft shadow (or, in a light colour, the glow) around the program's
// custom windows. A corner picture is computed once and cut into eight pieces, four
// corners and four one-pixel edge strips, which every render draws around a rectangle;
// the inside is never painted.
#pragma once

#include <array>
#include <memory>

#include "annotation/CImage.h"
#include "platform/WinTypes.h"
#include "ui/StraightImage.h"

// The top-left corner's alpha for shadow width s: an s x s 32-bit image whose colour bytes
// are 0. The alpha falls from at most 76 next to (s, s), the corner of the rectangle the
// shadow surrounds, to 0 at the outer edge, which a disc of radius trunc(1.2 s) - 0.25
// rounds. Left empty for s <= 0.
void BuildShadowCorner(CImage& corner, int s);

struct ShadowFrame {
    enum Piece {
        kTopLeft,
        kTopRight,
        kBottomRight,
        kBottomLeft,
        kTopEdge,     // 1 x s
        kRightEdge,   // s x 1
        kBottomEdge,  // 1 x s
        kLeftEdge,    // s x 1
    };

    // Builds the pieces for shadow width s in colour (0 = black); the draw size starts at
    // 2s + 500 by 2s + 300.
    ShadowFrame(int s, COLORREF colour);

    // Sets the size of the rectangle the shadow is drawn around, when it is at least 2s in
    // both directions (smaller sizes are ignored).
    void SetDrawSize(int width, int height);

    // Draws the pieces around {0, 0, drawWidth, drawHeight} of frame (premultiplied):
    // corners at their natural size, edges stretched along the sides with their pixels
    // repeated, so they do not fade at their ends.
    void DrawShadowFrame(CImage& frame) const;
    // The same picture, of which frame holds only the part whose top-left corner is at
    // (originX, originY): a window showing one side of the shadow draws just that side.
    void DrawShadowFrame(CImage& frame, int originX, int originY) const;

    // Null for a shadow width of 0.
    std::array<std::unique_ptr<CStraightImage>, 8> pieces;
    int cornerWidth = 0;
    int cornerHeight = 0;
    int drawWidth = 0;
    int drawHeight = 0;
    COLORREF colour = 0;
};

// Makes the eight pieces of frame from its corner size and colour.
void BuildShadowPieces(ShadowFrame& frame);
