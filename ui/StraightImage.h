// CStraightImage: the form in which prepared pictures (skin icons, button faces, tiles,
// shadow pieces) are drawn, standing in for GDI+'s Image. It holds a 32-bit picture with
// straight (not premultiplied) alpha, fixed once made, and blends it itself when drawn
// (DrawImage.h) over premultiplied frames.
#pragma once

#include <memory>

#include "annotation/CImage.h"

class CStraightImage {
public:
    // Copies picture, whose colour must be straight. A 24-bit picture, or a 32-bit one without
    // an alpha channel, becomes opaque (alpha 255), as it would through a PNG file. An empty
    // picture, or one of another depth, gives an empty image that draws nothing.
    explicit CStraightImage(const CImage& picture);

    int GetWidth() const { return m_straight.GetWidth(); }
    int GetHeight() const { return m_straight.GetHeight(); }
    bool IsNull() const { return m_straight.IsNull(); }
    // The straight pixels, bottom-up, 32 bits with an alpha channel.
    const CImage& GetPixels() const { return m_straight; }
    // The same pixels premultiplied (PremultiplyAlpha), the form in which they are blended.
    const CImage& GetPremultiplied() const { return m_premultiplied; }

private:
    CImage m_straight;
    CImage m_premultiplied;
};

// A new drawable copy of image (straight alpha), owned by the caller; null when image is empty.
std::unique_ptr<CStraightImage> ToGdiplusImage(const CImage& image);
