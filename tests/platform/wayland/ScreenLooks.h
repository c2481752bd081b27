// What the end-to-end tests look for in a picture of the screen, on any compositor: a
// pixel dimmed by the overlay, a bright panel, and the toolbar's buttons.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "tests/platform/wayland/HeadlessSway.h"

namespace tests::wayland {

// True when shown is original darkened (no channel brighter, one at least darker).
inline bool Darker(std::uint32_t shown, std::uint32_t original) {
    bool lower = false;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned a = (shown >> shift) & 0xFF, b = (original >> shift) & 0xFF;
        if (a > b) return false;
        lower = lower || a < b;
    }
    return lower;
}

// How many pixels of r have every channel above level.
inline int CountBright(const Picture& p, const RECT& r, int level) {
    int bright = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t c = p.At(x, y);
            bright += int((c >> 16) & 0xFF) > level && int((c >> 8) & 0xFF) > level &&
                      int(c & 0xFF) > level;
        }
    return bright;
}

// Most of the rectangle is bright: a toast's white panel, a dialog's light grey.
inline bool MostlyBright(const Picture& p, const RECT& r) {
    return CountBright(p, r, 200) * 2 > (r.right - r.left) * (r.bottom - r.top);
}

// The centre of the green check mark (Completion) on the toolbar's white band within
// [left, right) of a picture; (-1, -1) when there is none.
inline POINT FindCompletionButton(const Picture& p, int left, int right) {
    auto white = [](std::uint32_t c) {
        return ((c >> 16) & 0xFF) > 235 && ((c >> 8) & 0xFF) > 235 && (c & 0xFF) > 235;
    };
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < p.height; ++y) {
        int whites = 0;
        for (int x = left; x < right; ++x) whites += white(p.At(x, y));
        if (whites * 2 < right - left) continue;  // not the toolbar's band
        for (int x = left; x < right; ++x) {
            const std::uint32_t c = p.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (g > 110 && g - r > 60 && g - b > 30) sumX += x, sumY += y, ++count;
        }
    }
    if (count == 0) return POINT{-1, -1};
    return POINT{int(sumX / count), int(sumY / count)};
}

// The toolbar's buttons: the centre of button k, counted from the left, where the last
// one (Completion, index 12) is at completion; 31 pixels apart at scale 1.
inline POINT ToolbarButton(POINT completion, int k, int scale) {
    return POINT{completion.x - (12 - k) * 31 * scale, completion.y};
}

}  // namespace tests::wayland
