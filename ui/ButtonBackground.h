// The colouring rule of button backgrounds (the icon buttons' hover square, the dialog's
// push-button faces). The image's colour bytes become straight colour; alpha is kept.
#pragma once

#include "annotation/CImage.h"

// top != bottom: a vertical gradient from top to bottom; else top != 0: top throughout;
// else (both black) the colour bytes are left as they are.
void ApplyButtonBackground(CImage& image, COLORREF top, COLORREF bottom);
