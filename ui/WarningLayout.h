// The toast's layout: a panel inset by the shadow width s on every side, the logo near its
// left edge and the text after it, the width following the text.
#pragma once

#include "platform/WinTypes.h"

struct ToastLayout {
    int width = 0;
    RECT text{};   // client coordinates
    POINT logo{};  // top-left corner of the logo
};

// textWidth: the message's width in UiFont3; logo: the logo's size; s: shadow width;
// a, b: the margins ScaleByDpi(7) and ScaleByDpi(15); height: the toast's height.
ToastLayout LayoutToast(int textWidth, SIZE logo, int s, int a, int b, int height);
