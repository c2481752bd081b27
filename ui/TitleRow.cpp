/*
 * Computes a title row's scaled geometry and loads its logo once, so that painting only reads the
 * stored values.
 */
#include "ui/TitleRow.h"

#include "kacommon/DpiScale.h"
#include "ui/SkinImage.h"

namespace {
constexpr int kLogoEdge = 20;
constexpr int kCaptionHeight = 22;
}  // namespace

void TitleRow::Init(int s) {
    x = ScaleByDpi(4) + s;
    y = ScaleByDpi(5) + s;
    const int t = ScaleByDpi(kLogoEdge), c = ScaleByDpi(kCaptionHeight);
    CImage picture;
    LoadSkinIcon(picture, smallId, largeId, kLogoEdge, t, false);
    logo = ToGdiplusImage(picture);
    textLeft = ScaleByDpi(6) + x + t;
    // With y = 12, t = 20 and c = 22 the caption runs from 12 + 10 - 11 = 11 to 33, one pixel
    // beyond the logo at both ends.
    textTop = y + t / 2 - c / 2;
    textBottom = textTop + c;
}
