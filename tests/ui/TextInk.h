// Test helpers: text drawn into a fresh transparent picture, and where its ink lies (the
// pixels whose alpha is not zero). Geometry only, so no test rests on glyph shapes.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "annotation/CImage.h"
#include "tests/annotation/PixelTestUtil.h"
#include "ui/TextAlpha.h"

// Text in white with DrawTextAlpha over the whole of a new width x height picture.
inline CImage DrawnText(const std::wstring& text, const CFont& font, int width, int height,
                        UINT format) {
    CImage image = MakeImage(width, height);
    DrawTextAlpha(image, text.c_str(), 0, 0, width, height, &font, RGB(255, 255, 255), format);
    return image;
}

// Bounding box of the ink in rows [top, bottom), right and bottom exclusive; all zero
// when there is none.
inline RECT InkBounds(const CImage& image, int top = 0, int bottom = -1) {
    if (bottom < 0) bottom = image.GetHeight();
    RECT box{image.GetWidth(), bottom, 0, 0};
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (AlphaAt(image, x, y)) {
                box = RECT{std::min<int>(box.left, x), std::min<int>(box.top, y),
                           std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1)};
            }
    return box.right == 0 ? RECT{} : box;
}

// Runs [first, end) of rows that hold ink, top to bottom.
inline std::vector<std::pair<int, int>> InkRowBands(const CImage& image) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image.GetHeight(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.GetWidth() && !ink; ++x) ink = AlphaAt(image, x, y) != 0;
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == y)
            ++bands.back().second;
        else
            bands.emplace_back(y, y + 1);
    }
    return bands;
}

// Runs [first, end) of columns that hold ink, left to right.
inline std::vector<std::pair<int, int>> InkColumnBands(const CImage& image) {
    std::vector<std::pair<int, int>> bands;
    for (int x = 0; x < image.GetWidth(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.GetHeight() && !ink; ++y) ink = AlphaAt(image, x, y) != 0;
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == x)
            ++bands.back().second;
        else
            bands.emplace_back(x, x + 1);
    }
    return bands;
}

// True when every pixel of moved is the pixel of original (dx, dy) up and to the left,
// and moved has no ink where original has none: moved is original shifted by (dx, dy).
inline bool IsShiftedCopy(const CImage& original, const CImage& moved, int dx, int dy) {
    for (int y = 0; y < moved.GetHeight(); ++y)
        for (int x = 0; x < moved.GetWidth(); ++x) {
            const int sx = x - dx, sy = y - dy;
            const bool inside =
                sx >= 0 && sy >= 0 && sx < original.GetWidth() && sy < original.GetHeight();
            if (AlphaAt(moved, x, y) != (inside ? AlphaAt(original, sx, sy) : 0)) return false;
        }
    return true;
}
