// Boxes found in small synthetic pictures: bordered, nested, broken, anti-aliased,
// filled, and pictures where there is none to find.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "capture/PictureBoxes.h"

namespace {

constexpr COLORREF kPanel = RGB(240, 240, 240);
constexpr COLORREF kLine = RGB(64, 64, 64);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A top-down 24-bit picture, as the frozen screen is kept.
struct Canvas {
    CImage image;
    Canvas(int width, int height, COLORREF colour) {
        image.Create(width, -height, 24);
        Fill({0, 0, width - 1, height - 1}, colour);
    }
    void Set(int x, int y, COLORREF c) {
        BYTE* p = image.GetPixelAddress(x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
    // r with right and bottom inclusive.
    void Fill(RECT r, COLORREF c) {
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) Set(x, y, c);
    }
    // A border of width lines drawn inside r, around an inside of colour inside.
    void Box(RECT r, COLORREF line, COLORREF inside, int width = 1) {
        Fill(r, line);
        Fill({r.left + width, r.top + width, r.right - width, r.bottom - width}, inside);
    }
};

COLORREF Mix(COLORREF a, COLORREF b, double coverage) {
    auto channel = [&](int ca, int cb) { return int(std::lround(ca + (cb - ca) * coverage)); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

// A line one pixel wide along the outline of a rounded rectangle whose outline runs
// through the pixel coordinates l, t, r, b (pixel centres at .5), anti-aliased by
// sampling each pixel 8 x 8 times.
void AntiAliasedOutline(Canvas& c, double l, double t, double r, double b, double radius) {
    auto onLine = [&](double x, double y) {
        // Distance to the outline: from the inner rectangle's nearest point, less the radius.
        const double cx = std::clamp(x, l + radius, r - radius);
        const double cy = std::clamp(y, t + radius, b - radius);
        const double d = std::hypot(x - cx, y - cy);
        const bool inCorner =
            (x < l + radius || x > r - radius) && (y < t + radius || y > b - radius);
        const double toOutline =
            inCorner
                ? std::abs(d - radius)
                : std::min({std::abs(x - l), std::abs(x - r), std::abs(y - t), std::abs(y - b)});
        return toOutline <= 0.5;
    };
    for (int y = int(t) - 2; y <= int(b) + 2; ++y)
        for (int x = int(l) - 2; x <= int(r) + 2; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 8; ++sy)
                for (int sx = 0; sx < 8; ++sx)
                    hits += onLine(x + (sx + 0.5) / 8, y + (sy + 0.5) / 8);
            if (hits) c.Set(x, y, Mix(kPanel, kLine, hits / 64.0));
        }
}

struct Case {
    const char* what;
    std::function<void(Canvas&)> draw;
    POINT pointer;
    std::optional<RECT> expected;
};

TEST(PictureBoxes, FindsTheSmallestBoxAroundThePointer) {
    const RECT box{20, 20, 99, 59};
    auto nested = [](Canvas& c) {
        c.Box({10, 10, 150, 110}, kLine, kPanel);
        c.Box({40, 40, 90, 80}, kLine, kWhite);
    };
    const Case cases[] = {
        {"a bordered box", [&](Canvas& c) { c.Box(box, kLine, kWhite); }, {50, 40}, box},
        {"the pointer on the border", [&](Canvas& c) { c.Box(box, kLine, kWhite); }, {20, 40}, box},
        {"a border two lines thick",
         [&](Canvas& c) { c.Box(box, kLine, kWhite, 2); },
         {50, 40},
         box},
        {"text inside, the pointer on it",
         [&](Canvas& c) {
             c.Box(box, kLine, kWhite);
             for (int x = 30; x < 90; x += 3) c.Fill({x, 35, x + 1, 45}, RGB(0, 0, 0));
         },
         {51, 40},
         box},
        {"a white field without a border on a grey panel",
         [&](Canvas& c) {
             c.Fill({0, 0, 199, 119}, RGB(190, 190, 190));
             c.Fill(box, kWhite);
         },
         {50, 40},
         box},
        {"nested boxes, the pointer in the inner one", nested, {60, 60}, RECT{40, 40, 90, 80}},
        {"nested boxes, the pointer between them", nested, {60, 95}, RECT{10, 10, 150, 110}},
        {"a text caret in a field, the pointer right of it",
         [&](Canvas& c) {
             c.Box(box, kLine, kWhite);
             c.Fill({60, 25, 60, 54}, RGB(0, 0, 0));
         },
         {80, 40},
         box},
        {"a gap in the top side",
         [&](Canvas& c) {
             c.Box(box, kLine, kWhite);
             c.Fill({55, 20, 62, 20}, kWhite);
         },
         {50, 40},
         std::nullopt},
        {"a steep vertical gradient",
         [](Canvas& c) {
             for (int y = 0; y < 120; ++y) c.Fill({0, y, 199, y}, RGB(y * 25 % 256, 0, 0));
         },
         {50, 40},
         std::nullopt},
        {"a steep diagonal gradient",
         [](Canvas& c) {
             for (int y = 0; y < 120; ++y)
                 for (int x = 0; x < 200; ++x) c.Set(x, y, RGB((x + y) * 30 % 256, 0, 0));
         },
         {50, 40},
         std::nullopt},
        {"an anti-aliased rounded border, half a pixel off",
         [](Canvas& c) { AntiAliasedOutline(c, 21.0, 21.0, 101.0, 61.0, 4); },
         {50, 40},
         RECT{20, 20, 101, 61}},
        {"an anti-aliased rounded border, a third of a pixel off",
         [](Canvas& c) { AntiAliasedOutline(c, 20.8, 20.8, 100.8, 60.8, 4); },
         {50, 40},
         RECT{20, 20, 100, 60}},
        {"the pointer outside every box",
         [](Canvas& c) {
             c.Box({20, 20, 60, 50}, kLine, kWhite);
             c.Box({120, 60, 180, 100}, kLine, kWhite);
         },
         {90, 55},
         std::nullopt},
        {"a box smaller than 8 x 8",
         [](Canvas& c) {
             c.Box({40, 40, 46, 46}, kLine, kWhite);
         },
         {43, 43},
         std::nullopt},
    };
    for (const Case& c : cases) {
        Canvas canvas(200, 120, kPanel);
        c.draw(canvas);
        EXPECT_EQ(FindPictureBox(canvas.image, c.pointer, RECT{0, 0, 199, 119}), c.expected)
            << c.what;
    }
}

TEST(PictureBoxes, StaysInsideTheWindowAndIsNeverTheWindowItself) {
    Canvas canvas(200, 120, kPanel);
    canvas.Box({20, 20, 99, 59}, kLine, kWhite);
    // The window is the box: nothing smaller is drawn in it.
    EXPECT_EQ(FindPictureBox(canvas.image, {50, 40}, RECT{20, 20, 99, 59}), std::nullopt);
    // A window cutting the box: its sides outside the window are not looked at.
    EXPECT_EQ(FindPictureBox(canvas.image, {50, 40}, RECT{30, 0, 199, 119}), std::nullopt);
    // Outside the window, or a picture that is not a 24-bit one: none.
    EXPECT_EQ(FindPictureBox(canvas.image, {10, 10}, RECT{20, 20, 99, 59}), std::nullopt);
    CImage wide;
    wide.Create(200, -120, 32);
    EXPECT_EQ(FindPictureBox(wide, {50, 40}, RECT{0, 0, 199, 119}), std::nullopt);
    // A window reaching past the picture is cut to it.
    EXPECT_EQ(FindPictureBox(canvas.image, {50, 40}, RECT{-100, -100, 500, 500}),
              (RECT{20, 20, 99, 59}));
}

}  // namespace
