#include <gtest/gtest.h>

#include "capture/AccessibleRects.h"

namespace {

using platform::AccessibleWindow;
using platform::NativeWindow;

// A virtual screen whose left monitor starts at x = -1280.
constexpr RECT kScreen{-1280, 0, 1920, 1080};

NativeWindow TopLevel(std::uint64_t handle, RECT rect, RECT client) {
    NativeWindow w;
    w.handle = handle;
    w.rect = rect;
    w.client = client;
    return w;
}

RECT ToClient(RECT r) {
    return RECT{r.left - kScreen.left, r.top - kScreen.top, r.right - 1 - kScreen.left,
                r.bottom - 1 - kScreen.top};
}

TEST(AccessibleRects, WindowRelativeExtentsAreMovedToTheClientAreaScreenOnesAreKept) {
    // A frame of 4 pixels and a title bar of 20 around a client area at (104, 220).
    const NativeWindow window = TopLevel(7, {100, 200, 508, 504}, {104, 220, 504, 500});
    struct Case {
        const char* what;
        RECT frame, control, expected;
    } cases[] = {
        {"screen coordinates", {104, 220, 504, 500}, {114, 230, 164, 250}, {114, 230, 164, 250}},
        {"window-relative", {0, 0, 400, 280}, {10, 10, 60, 30}, {114, 230, 164, 250}},
    };
    for (const Case& c : cases) {
        AccessibleWindow found{c.frame, {c.control}};
        auto rects = AccessibleRectsOnScreen(found, window);
        ASSERT_EQ(rects.size(), 1u) << c.what;
        EXPECT_EQ(rects[0], c.expected) << c.what;
    }
    // A window at the screen's origin reports the same either way: nothing moves.
    const NativeWindow atOrigin = TopLevel(8, {0, 0, 400, 300}, {0, 0, 400, 300});
    AccessibleWindow found{{0, 0, 400, 300}, {{10, 10, 60, 30}}};
    EXPECT_EQ(AccessibleRectsOnScreen(found, atOrigin)[0], (RECT{10, 10, 60, 30}));
}

TEST(AccessibleRects, ControlsInLogicalUnitsAreScaledToTheVirtualScreensPixels) {
    // On Wayland at scale 2: content at logical (100, 80), 214 x 66.
    NativeWindow window = TopLevel(3, {200, 160, 628, 292}, {200, 160, 628, 292});
    window.unitScale = 2;
    struct Case {
        const char* what;
        RECT frame, control;
    } cases[] = {
        // A native Wayland client knows only its own surface.
        {"surface-relative", {0, 0, 214, 66}, {16, 16, 91, 50}},
        // An XWayland client reports the layout's logical place.
        {"logical layout", {100, 80, 314, 146}, {116, 96, 191, 130}},
    };
    for (const Case& c : cases) {
        AccessibleWindow found{c.frame, {c.control}};
        auto rects = AccessibleRectsOnScreen(found, window);
        ASSERT_EQ(rects.size(), 1u) << c.what;
        EXPECT_EQ(rects[0], (RECT{232, 192, 382, 260})) << c.what;
    }
}

TEST(AccessibleRects, ControlsJoinAsChildWindowsDo) {
    // Window 2 lies above window 1 and covers its right part.
    const std::vector<NativeWindow> desktop = {
        TopLevel(2, {-600, 100, -300, 400}, {-600, 100, -300, 400}),
        TopLevel(1, {-1000, 100, -400, 500}, {-1000, 100, -400, 500}),
    };
    std::vector<WindowRectEntry> entries = CollectWindowRects(desktop, kScreen);
    const std::size_t before = entries.size();
    const RECT button{-990, 110, -900, 140}, panel{-990, 110, -700, 300};
    const std::vector<RECT> controls = {
        panel,
        button,
        {-800, 450, -700, 600},  // past the window's bottom: clipped to it
        {-560, 150, -500, 180},  // its centre lies under window 2: not offered
        {-950, 300, -949, 301},  // a single pixel
        {-1000, 100, -400, 500},  // the window itself again
        button,                   // a duplicate
    };
    ASSERT_TRUE(AddAccessibleRects(entries, desktop, 1, controls, kScreen));
    ASSERT_EQ(entries.size(), before + 3);
    auto indexOf = [&](RECT r) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].rc == r) return int(i);
        return -1;
    };
    const int window = indexOf(ToClient({-1000, 100, -400, 500}));
    const int panelAt = indexOf(ToClient(panel)), buttonAt = indexOf(ToClient(button));
    const int clipped = indexOf(ToClient({-800, 450, -700, 500}));
    EXPECT_EQ(entries[std::size_t(buttonAt)].hwnd, 1u);
    // Containers before what they contain, so the smallest under the pointer wins.
    EXPECT_LT(window, panelAt);
    EXPECT_LT(panelAt, buttonAt);
    EXPECT_GT(clipped, window);
    const RECT b = ToClient(button);
    EXPECT_EQ(PickWindowRect(entries, POINT{b.left + 5, b.top + 5}), b);
    const RECT p = ToClient(panel);
    EXPECT_EQ(PickWindowRect(entries, POINT{p.right - 5, p.bottom - 5}), p);
    // Nothing new, or a window that is not on the desktop: nothing changes.
    EXPECT_FALSE(AddAccessibleRects(entries, desktop, 1, {button}, kScreen));
    EXPECT_FALSE(AddAccessibleRects(entries, desktop, 9, {{0, 0, 10, 10}}, kScreen));
    EXPECT_EQ(entries.size(), before + 3);
}

}  // namespace
