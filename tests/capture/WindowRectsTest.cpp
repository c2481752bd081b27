/*
 * Checks how a tree of native windows becomes the list of rectangles a capture can select, and how
 * a point then picks one of them. Each test builds a small desktop, listed front to back, and
 * passes it to CollectWindowRects, whose result goes to the pick rule or is searched by handle.
 * Input rectangles exclude their right and bottom edges and use desktop coordinates; collected
 * ones include their last pixel and count from the screen's top left corner. The last test covers
 * the rectangle-union check by itself.
 */
#include <gtest/gtest.h>

#include "capture/RectCover.h"
#include "capture/WindowRects.h"

namespace {

using platform::NativeWindow;

// Right and bottom are exclusive here, so the last pixel is (1919, 1079), the corner the collected
// screen entry is expected to have.
constexpr RECT kScreen{0, 0, 1920, 1080};

// Children are listed front to back, like the top-level windows. Flags such as visible and
// minimised keep their defaults, so a test that needs a hidden window changes them afterwards.
NativeWindow Window(std::uint64_t handle, RECT rect, std::vector<NativeWindow> children = {}) {
    NativeWindow w;
    w.handle = handle;
    w.rect = rect;
    w.children = std::move(children);
    return w;
}

// Keeps the order of the entries, so comparing its result checks the sequence as well as which
// windows were offered.
std::vector<std::uint64_t> Handles(const std::vector<WindowRectEntry>& entries) {
    std::vector<std::uint64_t> handles;
    for (const WindowRectEntry& e : entries) handles.push_back(e.hwnd);
    return handles;
}

// The pointer refers into the vector passed in. Where a test passes a temporary, it may only
// compare the result with nullptr within that same expression.
const WindowRectEntry* Entry(const std::vector<WindowRectEntry>& entries, std::uint64_t hwnd) {
    for (const WindowRectEntry& e : entries)
        if (e.hwnd == hwnd) return &e;
    return nullptr;
}

TEST(WindowRects, NothingButTheDesktopLeavesTheWholeScreen) {
    auto entries = CollectWindowRects({}, kScreen);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].hwnd, 0u);
    EXPECT_EQ(entries[0].rc, (RECT{0, 0, 1919, 1079}));
    EXPECT_EQ(PickWindowRect(entries, POINT{700, 500}), entries[0].rc);

    // A desktop window as large as the screen names entry 0; its visible icon counts.
    auto withIcons =
        CollectWindowRects({Window(1, kScreen, {Window(2, {40, 40, 120, 120})})}, kScreen);
    // Window 1 takes over entry 0 instead of adding a second rectangle of the screen's size, so
    // handle 0 is absent.
    EXPECT_EQ(Handles(withIcons), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(withIcons[1].rc, (RECT{40, 40, 119, 119}));
    // The icon is a control inside the window; the screen's entry is not.
    EXPECT_FALSE(withIcons[0].control);
    EXPECT_TRUE(withIcons[1].control);
    // Compares addresses, not rectangles: the pick has to return the element of this very vector.
    EXPECT_EQ(&PickWindowEntry(withIcons, POINT{50, 50}), &withIcons[1]);
    EXPECT_EQ(&PickWindowEntry(withIcons, POINT{700, 500}), &withIcons[0]);
}

TEST(WindowRects, AMaximisedWindowNamesTheScreenEntryAndOffersItsChildren) {
    auto entries = CollectWindowRects(
        {Window(7, kScreen, {Window(8, {0, 0, 1920, 60}), Window(9, {0, 60, 300, 1080})}),
         Window(3, {100, 100, 500, 400})},  // behind the maximised window
        kScreen);
    // Window 3 lies wholly behind window 7 and is dropped.
    EXPECT_EQ(Handles(entries), (std::vector<std::uint64_t>{7, 8, 9}));
}

TEST(WindowRects, AWindowHiddenBehindTwoOverlappingWindowsIsNotOffered) {
    std::vector<NativeWindow> desktop = {
        Window(1, {100, 100, 600, 500}),  // front: covers the left part
        Window(2, {400, 100, 900, 700}),  // covers the right part
        Window(3, {200, 150, 800, 450}),  // under the two together
        Window(4, {200, 150, 800, 650}),  // shows below the first one
    };
    // Windows 1 and 2 together span x 100 to 900 for y 100 to 500, which hides window 3. Window 4
    // reaches down to y 650, so its part at x 200 to 400 below y 500 still shows.
    EXPECT_FALSE(IsWindowCovered(desktop, 1, kScreen));
    EXPECT_TRUE(IsWindowCovered(desktop, 3, kScreen));
    EXPECT_FALSE(IsWindowCovered(desktop, 4, kScreen));
    EXPECT_EQ(Entry(CollectWindowRects(desktop, kScreen), 3), nullptr);
    EXPECT_NE(Entry(CollectWindowRects(desktop, kScreen), 4), nullptr);
}

// Both large windows stand in front of window 3 and contain it, so if either one counted as cover,
// handle 3 would be missing.
TEST(WindowRects, HiddenAndMinimisedWindowsNeitherCountNorCover) {
    NativeWindow hidden = Window(1, {0, 0, 1000, 1000});
    hidden.visible = false;
    NativeWindow minimised = Window(2, {0, 0, 1000, 1000});
    minimised.minimised = true;
    auto entries = CollectWindowRects({hidden, minimised, Window(3, {10, 10, 50, 50})}, kScreen);
    EXPECT_EQ(Handles(entries), (std::vector<std::uint64_t>{0, 3}));
}

TEST(WindowRects, AControlHalfCoveredIsOfferedWhileItsCentreShows) {
    // A button of 100 x 40 whose centre is (150, 120).
    auto desktop = [](RECT cover) {
        return std::vector<NativeWindow>{
            Window(9, cover), Window(1, {50, 50, 600, 400}, {Window(2, {100, 100, 200, 140})})};
    };
    // A cover ending at x 140 leaves the centre at x 150 free; one ending at x 160 hides it,
    // although the button's right part still shows.
    EXPECT_NE(Entry(CollectWindowRects(desktop({60, 60, 140, 300}), kScreen), 2), nullptr);
    EXPECT_EQ(Entry(CollectWindowRects(desktop({60, 60, 160, 300}), kScreen), 2), nullptr);
    // Covered at its centre by a sibling above it.
    auto siblings = CollectWindowRects(
        {Window(1, {50, 50, 600, 400},
                {Window(3, {140, 110, 170, 130}), Window(2, {100, 100, 200, 140})})},
        kScreen);
    EXPECT_EQ(Entry(siblings, 2), nullptr);
    EXPECT_NE(Entry(siblings, 3), nullptr);
}

// The screen's left edge is subtracted: -1270 + 1280 = 10, and the exclusive right edge -900 gives
// 380, so the last column is 379.
TEST(WindowRects, AMonitorLeftOfThePrimaryStartsTheClientCoordinates) {
    const RECT screen{-1280, 0, 1920, 1080};
    auto entries = CollectWindowRects(
        {Window(1, {-1270, 100, -900, 400}, {Window(2, {-1260, 110, -1200, 140})})}, screen);
    EXPECT_EQ(entries[0].rc, (RECT{0, 0, 3199, 1079}));
    ASSERT_NE(Entry(entries, 1), nullptr);
    EXPECT_EQ(Entry(entries, 1)->rc, (RECT{10, 100, 379, 399}));
    ASSERT_NE(Entry(entries, 2), nullptr);
    EXPECT_EQ(Entry(entries, 2)->rc, (RECT{20, 110, 79, 139}));
}

TEST(WindowRects, AChildAsLargeAsItsParentAddsNothing) {
    auto entries = CollectWindowRects(
        {Window(1, {100, 100, 500, 400}, {Window(2, {100, 100, 500, 400})})}, kScreen);
    // The child would repeat its parent's rectangle, so one entry stands for both.
    EXPECT_EQ(Handles(entries), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(PickWindowRect(entries, POINT{300, 200}), (RECT{100, 100, 499, 399}));
}

TEST(WindowRects, ContainersComeFirstClippedAndWithoutSinglePixels) {
    auto entries = CollectWindowRects(
        {
            Window(1, {200, 200, 300, 300}, {Window(4, {250, 250, 251, 251})}),  // a pixel
            Window(2, {100, 100, 900, 900}),      // behind 1 and holding it
            Window(3, {1800, 1000, 2100, 1200}),  // partly off the screen
        },
        kScreen);
    // Window 2 precedes window 1 although it is behind it, because it contains it. Window 4 is one
    // pixel in size and gets no entry.
    EXPECT_EQ(Handles(entries), (std::vector<std::uint64_t>{0, 2, 1, 3}));
    EXPECT_EQ(Entry(entries, 3)->rc, (RECT{1800, 1000, 1919, 1079}));
    // The pick rule then finds the smallest rectangle under the pointer.
    EXPECT_EQ(PickWindowRect(entries, POINT{250, 250}), (RECT{200, 200, 299, 299}));
    EXPECT_EQ(PickWindowRect(entries, POINT{150, 150}), (RECT{100, 100, 899, 899}));
}

TEST(WindowRects, WindowFromPointFindsTheDeepestVisibleWindow) {
    NativeWindow hiddenChild = Window(5, {0, 0, 100, 100});
    hiddenChild.visible = false;
    std::vector<NativeWindow> desktop = {
        Window(1, {0, 0, 100, 100},
               {hiddenChild, Window(2, {10, 10, 50, 50}, {Window(3, {20, 20, 30, 30})})}),
        Window(4, {0, 0, 500, 500}),
    };
    // Window 5 comes first among the children and contains this point, but being hidden it is
    // passed over, and the search descends through 2 to 3.
    EXPECT_EQ(WindowFromPoint(desktop, POINT{25, 25}), 3u);
    EXPECT_EQ(WindowFromPoint(desktop, POINT{40, 40}), 2u);
    EXPECT_EQ(WindowFromPoint(desktop, POINT{60, 60}), 1u);
    EXPECT_EQ(WindowFromPoint(desktop, POINT{100, 100}), 4u);  // right and bottom excluded
    EXPECT_EQ(WindowFromPoint(desktop, POINT{600, 600}), 0u);
    EXPECT_FALSE(IsWindowCovered(desktop, 0, kScreen));
    EXPECT_FALSE(IsWindowCovered(desktop, 2, kScreen));                  // a child window
    // Window 4 ends at x 500, so clipping it to a screen that starts at x 2000 leaves an empty
    // rectangle, which counts as covered.
    EXPECT_TRUE(IsWindowCovered(desktop, 4, RECT{2000, 0, 2100, 100}));  // nothing left
}

TEST(RectCover, UnionsCoverWhatNoSingleRectangleDoes) {
    const RECT r{0, 0, 10, 10};
    EXPECT_TRUE(IsCoveredBy(r, {{0, 0, 10, 10}}));
    EXPECT_TRUE(IsCoveredBy(r, {{0, 0, 6, 10}, {5, 0, 10, 10}}));
    EXPECT_TRUE(IsCoveredBy(r, {{-5, -5, 5, 5}, {5, -5, 15, 5}, {-5, 5, 5, 15}, {5, 5, 15, 15}}));
    // With exclusive right edges the first piece ends at column 4 and the second starts at column
    // 6, leaving column 5 open.
    EXPECT_FALSE(IsCoveredBy(r, {{0, 0, 5, 10}, {6, 0, 10, 10}}));  // a column left
    EXPECT_FALSE(IsCoveredBy(r, {{1, 1, 9, 9}}));
    EXPECT_FALSE(IsCoveredBy(r, {}));
    // A rectangle of zero width has no pixel to show, so it is covered even by an empty list.
    EXPECT_TRUE(IsCoveredBy(RECT{5, 5, 5, 9}, {}));
}

}  // namespace
