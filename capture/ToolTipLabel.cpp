/*
 * Measures a text, builds a box image to fit it and paints both into a frame. The font face and
 * height must be set before SetText, which makes the font, size and background that Place and Draw
 * then use.
 */
#include "capture/ToolTipLabel.h"

#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "kacommon/DpiScale.h"
#include "ui/DrawImage.h"
#include "ui/ScaleKeepParity.h"
#include "ui/TextAlpha.h"
#include "ui/TextMeasure.h"
#include "ui/UiFont.h"

namespace {
constexpr BYTE kCornerAlpha = 200;
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25
}  // namespace

void ToolTipLabel::SetText(platform::CWnd* pOwner, const std::wstring& strText) {
    owner = pOwner;
    text = strText;
    CreateUiFont(font, fontHeight, fontFace);
    RECT extent{};
    CalcTextRect(extent, text, &font, DT_NOPREFIX | DT_SINGLELINE);
    // The margin is the total for both sides; the text is drawn centred, so 8 before scaling
    // leaves about 4 left and right.
    width = RectWidth(extent) + ScaleKeepParity(8, g_dDpiScale);
    height = RectHeight(extent) + ScaleKeepParity(2, g_dDpiScale);
    rect = RECT{0, 0, width, height};

    CImage box;
    CreateSolid(box, width, height, 0, 255);
    if (box.IsNull()) return;
    for (POINT corner :
         {POINT{0, 0}, POINT{width - 1, 0}, POINT{0, height - 1}, POINT{width - 1, height - 1}})
        box.GetPixelAddress(corner.x, corner.y)[3] = kCornerAlpha;
    Colorize(box, backgroundColour, true);
    background = ToGdiplusImage(box);
}

void ToolTipLabel::Place(int nX, int nY) {
    if (nX == x && nY == y) return;
    x = nX;
    y = nY;
    rect = RECT{x, y, x + width, y + height};
}

// Subtracting origin turns overlay coordinates into frame pixels: x 500 with origin 480 lands in
// column 20.
void ToolTipLabel::Draw(CImage& frame, POINT origin) const {
    DrawImage(frame, background.get(), x - origin.x, y - origin.y);
    DrawTextAlpha(frame, text.c_str(), rect.left - origin.x, rect.top - origin.y,
                  rect.right - origin.x, rect.bottom - origin.y, &font, textColour, kCentredLine);
}
