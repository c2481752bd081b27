/*
 * Keeps a picture as two 32-bit copies, straight and premultiplied, so that drawing needs no
 * conversion. The constructor fills the straight copy first and derives the other from it;
 * ToGdiplusImage wraps the result in an owned object and answers an empty picture with null.
 */
#include "ui/StraightImage.h"

#include "annotation/ImageCreate.h"
#include "ui/Premultiply.h"

CStraightImage::CStraightImage(const CImage& picture) {
    const int bpp = picture.GetBPP();
    if (picture.IsNull() || (bpp != 24 && bpp != 32)) return;
    if (bpp == 32 && picture.HasAlphaChannel()) {
        CloneImage(m_straight, picture);
    } else if (m_straight.Create(picture.GetWidth(), picture.GetHeight(), 32,
                                 CImage::createAlphaChannel)) {
        // No alpha channel: the colour bytes with every pixel opaque.
        const int step = bpp / 8;
        // The source advances 3 or 4 bytes a pixel and the target 4, so both addresses are fetched
        // anew for each row.
        for (int y = 0; y < picture.GetHeight(); ++y) {
            const BYTE* from = picture.GetPixelAddress(0, y);
            BYTE* to = m_straight.GetPixelAddress(0, y);
            for (int x = 0; x < picture.GetWidth(); ++x, from += step, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 255;
            }
        }
    }
    CloneImage(m_premultiplied, m_straight);
    PremultiplyAlpha(m_premultiplied);
}

std::unique_ptr<CStraightImage> ToGdiplusImage(const CImage& image) {
    if (image.IsNull()) return nullptr;
    return std::make_unique<CStraightImage>(image);
}
