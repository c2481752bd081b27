/*
 * Picks between a gradient, one flat colour and no change by comparing both colours.
 */
#include "ui/ButtonBackground.h"

#include "annotation/ImageColour.h"

void ApplyButtonBackground(CImage& image, COLORREF top, COLORREF bottom) {
    if (top != bottom)
        VerticalGradient(image, top, bottom, false);
    else if (top != 0)
        Colorize(image, top, false);
}
