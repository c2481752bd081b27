#include "ui/WarningLayout.h"

ToastLayout LayoutToast(int textWidth, SIZE logo, int s, int a, int b, int height) {
    ToastLayout layout;
    const int o = logo.cx + b + a;  // where the text starts after the panel's inner edge
    layout.width = textWidth + 2 * s + o + b;
    layout.text = RECT{s + o, s, layout.width - s - b, height - s};
    layout.logo = POINT{s + a, (height - logo.cy) / 2};
    return layout;
}
