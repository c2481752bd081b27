/*
 * Looks up a drawing tool's colours and width in constant tables. Both lookups turn an index out
 * of range into 0, so a table is not read past its end.
 */
#include "annotation/ShotToolPalette.h"

#include "annotation/ShotTool_Basic.h"

namespace {

constexpr ShotSwatch kSwatches[SWATCH_COUNT] = {
    {0x000000FF, 0x000000C1}, {0x00FF7C00, 0x00FFAD00}, {0x00FFFFFF, 0x00CCCCCC},
    {0x00000000, 0x00515151}, {0x00B386F0, 0x009157DF}, {0x0050B000, 0x0030DC59},
    {0x0000FFFF, 0x0000CCFF}, {0x00FFFF00, 0x00CCFF00}, {0x00FF00FF, 0x00C325AE},
    {0x0000FF00, 0x0000CC00},
};

constexpr double kPenWidths[WIDTH_LEVEL_COUNT] = {1.0, 4.0, 8.0};
constexpr double kArrowSizes[WIDTH_LEVEL_COUNT] = {1.5, 2.0, 2.7};

}  // namespace

ShotSwatch GetToolSwatch(int kind, int index) {
    if (index < 0 || index >= SWATCH_COUNT) index = 0;
    ShotSwatch swatch = kSwatches[index];
    // COLORREF is 0x00BBGGRR: the arrow's swatch 0 runs from red to yellow.
    if (kind == TOOL_ARROW && index == 0) swatch.crSecond = 0x0000FFFF;
    if (kind == TOOL_ARROW && index == 3) swatch.crSecond = 0x00999999;
    return swatch;
}

double GetToolPenWidth(int kind, int level, double dpiScale) {
    if (level < 0 || level >= WIDTH_LEVEL_COUNT) level = 0;
    const double width = kind == TOOL_ARROW ? kArrowSizes[level] : kPenWidths[level];
    // At scale 1.5 the 4.0 pen becomes 6.0; at 0.75 it stays 4.0.
    return dpiScale > 1.0 ? width * dpiScale : width;
}
