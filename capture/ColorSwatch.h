// ColorSwatch: one colour choice of a tool-option panel, a small opaque box of the colour
// inside a two-ring frame whose colours show whether it is hot, chosen or neither.
#pragma once

#include <memory>

#include "annotation/CImage.h"
#include "platform/Wnd.h"
#include "ui/StraightImage.h"

struct ColorSwatch {
    platform::CWnd* owner = nullptr;
    RECT rect{};
    COLORREF colour = 0;  // the first colour of the swatch's pair
    COLORREF hotOuter = 0x003694FF;
    COLORREF normalOuter = 0x00A0A0A0;
    COLORREF selectedOuter = 0x003694FF;
    COLORREF hotInner = 0x0094E2FF;
    COLORREF normalInner = 0x00FFFFFF;
    COLORREF selectedInner = 0x00FFFFFF;
    std::unique_ptr<CStraightImage> hotPicture;
    std::unique_ptr<CStraightImage> normalPicture;
    std::unique_ptr<CStraightImage> selectedPicture;
    bool hot = false;
    bool pressed = false;
    bool redraw = false;
    bool visible = true;

    bool IsInitialised() const { return normalPicture != nullptr; }
    // Sizes the swatch at (0, 0) and builds its three pictures; ringWidth is the width of
    // each frame ring in pixels.
    void Init(platform::CWnd* pOwner, int width, int height, COLORREF crColour, int ringWidth);
    void Place(int x, int y);
    bool HitTest(int x, int y) const { return visible && PtInRect(rect, POINT{x, y}); }
    // The chosen picture when selected, else the hot one when hot, else the normal one.
    void Draw(CImage& frame, bool selected, POINT origin = {}) const;
};

// A width x height opaque straight picture: the outer ring (ringWidth pixels from the
// border) in outer, the next ring in inner, the rest in fill.
void MakeSwatchPicture(CImage& picture, int width, int height, int ringWidth, COLORREF outer,
                       COLORREF inner, COLORREF fill);
