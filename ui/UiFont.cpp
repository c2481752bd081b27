#include "ui/UiFont.h"

#include "platform/TextRaster.h"

namespace {

int WidthOfYong(const CFont& font) {
    return platform::MeasureTextExtent(L"\u6C38", font.GetLogFont()).cx;
}

}  // namespace

int CreateScaledFont(CFont& font, int baseHeight, const std::wstring& face, double scale) {
    font.DeleteObject();
    font.Attach(platform::LogFont{baseHeight, FW_NORMAL, face});
    if (scale <= 1.0) return baseHeight;

    int width = WidthOfYong(font);
    const double target = width * scale;
    // Guard: a face whose "永" stopped widening would otherwise grow the height for ever.
    // Real faces reach the target long before: "永" is nearly an em wide.
    const double heightLimit = baseHeight + 2.0 * target + 2.0;
    int height = baseHeight;
    for (int next = baseHeight + 1; width + 1 <= target && next <= heightLimit; ++next) {
        font.Attach(platform::LogFont{next, FW_NORMAL, face});
        height = next;
        width = WidthOfYong(font);
    }
    return height;
}
