// Drawing prepared pictures (CStraightImage) into a frame, in GDI+'s place. The frame is a
// 32-bit premultiplied image (a window's back buffer); the picture's straight colour is
// premultiplied and blended source-over, every frame byte d (alpha included) becoming
//     min(255, s + d * (255 - sa) / 255)     (integer division)
// with s the premultiplied picture byte and sa its alpha: the blend of CImage::Draw. Pixels
// outside the frame are clipped. A null or empty picture, an empty destination and a frame
// that is not 32-bit draw nothing.
#pragma once

#include "platform/WinTypes.h"
#include "ui/StraightImage.h"

// What lies beyond the picture's edges when it is stretched. GDI+ samples between pixels, so
// a stretched picture's outermost pixels mix with their outside: with WrapModeClamp that is
// transparency, and a stretched one-pixel strip fades towards its ends; with WrapModeTile
// it is the picture repeated, so a strip keeps its colour from end to end.
enum WrapMode { WrapModeTile, WrapModeClamp };

struct ImageAttributes {
    WrapMode wrapMode = WrapModeClamp;
};

// The picture at its natural size with its top-left corner at (x, y).
void DrawImage(CImage& frame, const CStraightImage* image, int x, int y);

// The whole picture stretched into dest (right and bottom excluded) with bilinear sampling at
// pixel centres; an axis drawn at its natural size is copied exactly. attributes null means
// WrapModeClamp.
void DrawImageScaled(CImage& frame, const CStraightImage* image, const RECT& dest,
                     const ImageAttributes* attributes);
