// The colours and widths the toolbar offers each drawing tool: ten swatches of two colours
// (equal colours draw plain, different ones a radial gradient from the first) and three
// width levels.
#pragma once

#include "platform/WinTypes.h"

constexpr int SWATCH_COUNT = 10;
constexpr int WIDTH_LEVEL_COUNT = 3;

struct ShotSwatch {
    COLORREF crFirst;
    COLORREF crSecond;
};

// Swatch index (0 to 9, others taken as 0) of a tool kind; the arrow's differ in two
// second colours.
ShotSwatch GetToolSwatch(int kind, int index);

// Width of a level (0 to 2, others taken as 0) in pixels - for the arrow its size factor -
// multiplied by dpiScale when that exceeds 1.
double GetToolPenWidth(int kind, int level, double dpiScale);
