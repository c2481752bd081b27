/*
 * Paints a labelled button by drawing one of two prepared faces and writing the text over it.
 * MakeButtonFace composes a face, CreateFaces stores the hot and normal ones with the rectangle,
 * and DrawTextButton picks between them by hot. Colours of fill and border must be set before
 * CreateFaces, since they become part of the pictures; text, font and text colours are read at
 * each drawing.
 */
#include "ui/TextButton.h"

#include "annotation/ImageCreate.h"
#include "ui/ButtonBackground.h"
#include "ui/DrawImage.h"
#include "ui/TextAlpha.h"
#include "ui/UiFont.h"

namespace {

// Pixel bytes lie in the order blue, green, red, alpha.
void PutOpaque(CImage& image, int x, int y, COLORREF colour) {
    BYTE* p = image.GetPixelAddress(x, y);
    p[0] = GetBValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetRValue(colour);
    p[3] = 255;
}

}  // namespace

CImage MakeButtonFace(int width, int height, COLORREF top, COLORREF bottom, COLORREF border) {
    CImage face;
    CreateSolid(face, width, height, 0, 255);
    if (face.IsNull()) return face;
    ApplyButtonBackground(face, top, bottom);
    for (int x = 0; x < width; ++x) {
        PutOpaque(face, x, 0, border);
        PutOpaque(face, x, height - 1, border);
    }
    // The two rows above already include the corners, so a height of 5 leaves rows 1 to 3 for the
    // sides.
    if (height >= 3) {
        for (int y = 1; y < height - 1; ++y) {
            PutOpaque(face, 0, y, border);
            PutOpaque(face, width - 1, y, border);
        }
    }
    return face;
}

void TextButton::CreateFaces(int x, int y, int width, int height) {
    // Once a face exists, rect keeps its position too.
    if (faceHot || faceNormal) return;
    faceHot = ToGdiplusImage(MakeButtonFace(width, height, fillHotTop, fillHotBottom, borderHot));
    faceNormal = ToGdiplusImage(
        MakeButtonFace(width, height, fillNormalTop, fillNormalBottom, borderNormal));
    rect = RECT{x, y, x + width, y + height};
}

void TextButton::DrawTextButton(CImage& frame) const {
    DrawImage(frame, (hot ? faceHot : faceNormal).get(), rect.left, rect.top);
    if (text.empty()) return;
    CFont font;
    CreateUiFont(font, fontHeight, fontFace);
    DrawTextAlpha(frame, text.c_str(), rect.left, rect.top, rect.right, rect.bottom - 1, &font,
                  hot ? textColourHot : textColourNormal, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
