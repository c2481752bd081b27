// TitleRow: the product logo and the caption at the top left of a dialog.
#pragma once

#include <memory>

#include "ui/StraightImage.h"

struct TitleRow {
    unsigned largeId = 464;
    unsigned smallId = 462;
    std::unique_ptr<CStraightImage> logo;
    int x = 0;  // the logo's top-left corner
    int y = 0;
    int textLeft = 0;  // the caption's rectangle, right of the logo
    int textTop = 0;
    int textBottom = 0;

    // For a window whose panel is inset by s: logo of edge ScaleByDpi(20) at
    // (ScaleByDpi(4) + s, ScaleByDpi(5) + s), caption ScaleByDpi(22) high centred on it.
    void Init(int s);
};
