/*
 * Paints a colour swatch as three ready-made pictures (hot, normal, selected) that differ only in
 * their two border rings. Init builds them and puts the rectangle at the origin, Place then moves
 * it, and Draw only chooses a picture and copies it into the frame.
 */
#include "capture/ColorSwatch.h"

#include <algorithm>

#include "ui/DrawImage.h"

// When creation fails, the old picture is already gone.
void MakeSwatchPicture(CImage& picture, int width, int height, int ringWidth, COLORREF outer,
                       COLORREF inner, COLORREF fill) {
    picture.Destroy();
    if (!picture.Create(width, height, 32, CImage::createAlphaChannel)) return;
    for (int y = 0; y < height; ++y) {
        BYTE* p = picture.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, p += 4) {
            // Distance to the nearest edge: with ringWidth 2, pixels 0 and 1 are outer, 2 and 3
            // inner, and fill starts at 4.
            const int border = std::min({x, y, width - 1 - x, height - 1 - y});
            const COLORREF c = border < ringWidth ? outer : border < 2 * ringWidth ? inner : fill;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            p[3] = 255;
        }
    }
}

void ColorSwatch::Init(platform::CWnd* pOwner, int width, int height, COLORREF crColour,
                       int ringWidth) {
    owner = pOwner;
    colour = crColour;
    rect = RECT{0, 0, width, height};
    CImage picture;
    MakeSwatchPicture(picture, width, height, ringWidth, hotOuter, hotInner, colour);
    hotPicture = ToGdiplusImage(picture);
    MakeSwatchPicture(picture, width, height, ringWidth, normalOuter, normalInner, colour);
    normalPicture = ToGdiplusImage(picture);
    MakeSwatchPicture(picture, width, height, ringWidth, selectedOuter, selectedInner, colour);
    selectedPicture = ToGdiplusImage(picture);
}

void ColorSwatch::Place(int x, int y) {
    rect = RECT{x, y, x + RectWidth(rect), y + RectHeight(rect)};
}

// Selected takes precedence over hot. Origin is the frame's top-left corner in the coordinates of
// rect: left 120 with origin 100 draws at 20.
void ColorSwatch::Draw(CImage& frame, bool selected, POINT origin) const {
    const CStraightImage* picture = selected ? selectedPicture.get()
                                    : hot    ? hotPicture.get()
                                             : normalPicture.get();
    DrawImage(frame, picture, rect.left - origin.x, rect.top - origin.y);
}
