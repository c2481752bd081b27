#include "ui/UiFont.h"

#include <algorithm>

#include "platform/TextRaster.h"

namespace {

int WidthOfYong(int height, const std::wstring& face) {
    return platform::MeasureTextExtent(L"\u6C38", platform::LogFont{height, FW_NORMAL, face}).cx;
}

}  // namespace

int CreateScaledFont(CFont& font, int baseHeight, const std::wstring& face, double scale) {
    font.DeleteObject();
    font.Attach(platform::LogFont{baseHeight, FW_NORMAL, face});
    if (scale <= 1.0) return baseHeight;

    const int baseWidth = WidthOfYong(baseHeight, face);
    const double target = baseWidth * scale;
    if (baseWidth + 1 > target) return baseHeight;
    auto fits = [&](int height) { return WidthOfYong(height, face) + 1 <= target; };
    // Guard: a face whose "永" stopped widening would otherwise grow the height for ever.
    // Real faces reach the target long before: "永" is nearly an em wide.
    const int heightLimit = int(baseHeight + 2.0 * target + 2.0);
    // The first height (one pixel at a time from the base) that no longer fits, found by
    // starting where it should be, "永" growing as the height does, and walking to it:
    // two or three measurements instead of one per pixel of growth.
    int height = std::clamp(int(baseHeight * scale + 0.5), baseHeight + 1, heightLimit);
    if (fits(height)) {
        while (height < heightLimit && fits(height)) ++height;
    } else {
        while (height - 1 > baseHeight && !fits(height - 1)) --height;
    }
    font.Attach(platform::LogFont{height, FW_NORMAL, face});
    return height;
}
