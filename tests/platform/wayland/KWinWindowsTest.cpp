// KWin's window list: the report of the script read into windows (a table of lines), and
// the list a real headless KWin gives for the tests' windows: their frame rectangles,
// front to back, their process, and a minimised one marked so.
#include "platform/wayland/KWinWindows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/platform/wayland/HeadlessKWin.h"

namespace platform::wayland {
namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(KWinWindowsTest, AReportIsReadFrontToBackAndBadLinesAreLeftOut) {
    const std::string report =
        "0a1b2c3d4e5f60718293a4b5c6d7e8f9 3 10 20 300 200 42 0 1\n"
        "ffffffffffffffff0000000000000000 7 -5 0 100 50 43 1 1\n"
        "\n"
        "00000000000000010000000000000000 5 0 0 0 50 44 0 1\n"         // no width
        "00000000000000020000000000000000 6 0 0 50 50 45 0\n"          // a field short
        "00000000000000030000000000000000 6 0 0 50 50 45 0 1 9\n"      // one too many
        "00000000000000040000000000000000 x 0 0 50 50 45 0 1\n"        // not a number
        "0000000000000005 1 1920 0 640 480 46 0 0\n";
    const auto windows = ParseKWinWindows(report);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].id, 0xffffffffffffffffull);
    EXPECT_TRUE(SameRect(windows[0].logical, RECT{-5, 0, 95, 50}));
    EXPECT_TRUE(windows[0].minimised);
    EXPECT_EQ(windows[1].id, 0x0a1b2c3d4e5f6071ull);
    EXPECT_TRUE(SameRect(windows[1].logical, RECT{10, 20, 310, 220}));
    EXPECT_EQ(windows[1].pid, 42);
    EXPECT_FALSE(windows[1].minimised);
    EXPECT_TRUE(windows[1].onCurrentDesktop);
    EXPECT_EQ(windows[2].id, 5u);
    EXPECT_FALSE(windows[2].onCurrentDesktop);
    EXPECT_TRUE(ParseKWinWindows("").empty());
}

TEST(KWinWindowsTest, ARealKWinTellsItsWindowsFrontToBack) {
    tests::wayland::CHeadlessKWin kwin;
    if (!kwin.Started()) GTEST_SKIP() << "No headless KWin here: " << kwin.Error();
    tests::wayland::CTestPointer client(kwin.Start({WL_TEST_CLIENT_BINARY}));
    ASSERT_TRUE(client.Ready());
    // KWin centres new windows on the 640 x 480 output; the later one is in front.
    ASSERT_TRUE(client.ShowWindow(300, 200));
    ASSERT_TRUE(client.ShowWindow(200, 150));
    const RECT back{170, 140, 470, 340}, front{220, 165, 420, 315};
    std::vector<NativeWindow> windows;
    auto clientsWindows = [&](int scale) {
        windows.clear();
        const auto all = ListKWinDesktopWindows(kwin.Bus(), scale);
        if (all)
            std::copy_if(all->begin(), all->end(), std::back_inserter(windows),
                         [&](const NativeWindow& w) { return w.pid == std::uint32_t(client.Pid()); });
        return all.has_value();
    };
    ASSERT_TRUE(clientsWindows(1));
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_TRUE(SameRect(windows[0].rect, front));
    EXPECT_TRUE(SameRect(windows[1].rect, back));
    EXPECT_NE(windows[0].handle, windows[1].handle);
    for (const NativeWindow& w : windows) EXPECT_TRUE(w.visible && !w.minimised);
    // In the program's pixels at scale 2.
    ASSERT_TRUE(clientsWindows(2));
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_TRUE(SameRect(windows[0].rect, RECT{440, 330, 840, 630}));

    // KWin minimises the front window when it asks.
    ASSERT_TRUE(client.MinimiseWindow());
    ASSERT_TRUE(tests::wayland::WaitFor(
        [&] { return clientsWindows(1) && windows.size() == 2 && (windows[0].minimised || windows[1].minimised); },
        10000));
    for (const NativeWindow& w : windows)
        EXPECT_EQ(w.minimised, SameRect(w.rect, front));
}

}  // namespace
}  // namespace platform::wayland
