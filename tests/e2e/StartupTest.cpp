// The program as a user starts it: the launch check, the overlay over the frozen screen,
// the single instance, the ways a capture ends, the config folder and the display scale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "TestDesktop.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kHostTitle[] = "Tessel截图";
constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr long WM_MAINMENU = 0x4DD;
constexpr long MAINMENU_EXIT = 7;

std::uint32_t PixelAt(const std::vector<std::uint32_t>& screen, int width, int x, int y) {
    return screen[std::size_t(y) * width + x];
}

std::string DescribeDifference(const std::vector<std::uint32_t>& expected,
                               const std::vector<std::uint32_t>& actual, int width) {
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i)
        if (expected[i] != actual[i] && count++ == 0) first = i;
    if (count == 0) return "same pixels";
    char text[160];
    std::snprintf(text, sizeof text,
                  "%zu pixels differ, the first at (%zu, %zu): %06x instead of %06x", count,
                  first % width, first / width, actual[first], expected[first]);
    return text;
}

TEST(Launch, StartsOnlyWithTheUserIdTokenAnywhereInTheCommandLine) {
    TestDesktop desktop;
    struct Case {
        std::vector<std::string> args;
        bool starts;
    } cases[] = {
        {{}, false},           {{"UserID=1"}, false},
        {{"userid=1"}, false}, {{"user", "ID=1"}, false},  // joined with a space: "user ID=1"
        {{"xuserID=1"}, true}, {{"--from", "launcher", "userID="}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string config = desktop.TempDir() + "/config-" + std::to_string(&c - cases);
        Process run = desktop.Start({c.args, {{"XDG_CONFIG_HOME", config}}, ""});
        if (!c.starts) {
            int code = -1;
            ASSERT_TRUE(run.WaitExit(3000, &code));
            EXPECT_EQ(code, 0);
            EXPECT_EQ(desktop.FindWindowTitled(kHostTitle), None);
            EXPECT_FALSE(fs::exists(config)) << "nothing may be touched";
            continue;
        }
        ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
        desktop.PressKey("Escape");
        EXPECT_TRUE(run.WaitExit(3000));
    }
}

TEST(Overlay, CoversTheScreenWithTheFrozenPictureWhileTheHostStaysHidden) {
    TestDesktop desktop;
    Window red = desktop.CreateColourWindow(100, 80, 300, 200, 0xC02020);
    desktop.CreateColourWindow(500, 300, 200, 250, 0x2040E0);
    // The pointer rests where the magnifier beside it leaves both windows in view.
    desktop.MovePointer(40, 700);
    std::vector<std::uint32_t> before = desktop.GrabScreen();
    // Forget the mapping of the test's own windows; from here on every MapNotify counts.
    XSync(desktop.Dpy(), True);

    Process run = desktop.Start({{"userID=local"}, {}, ""});
    Window overlay = desktop.WaitForViewable(kOverlayTitle);
    ASSERT_NE(overlay, None);
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(desktop.Dpy(), overlay, &root, &x, &y, &w, &h, &border, &depth);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(int(w), desktop.Width());
    EXPECT_EQ(int(h), desktop.Height());

    // What lies below changes, and a window passes over the overlay and goes: the overlay
    // must repaint what the screen showed when it opened, not what is there now. (The
    // picture is taken a few milliseconds after the overlay maps; a window appearing in
    // between would rightly be in it. The server dims the screen as soon as it has the
    // copy: from then on the picture is taken.)
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.GrabScreen() != before; }));
    desktop.SetColour(red, 0x20C020);
    Window passing = desktop.CreateColourWindow(50, 50, 600, 400, 0xFFFF00);
    XUnmapWindow(desktop.Dpy(), passing);
    // Nothing is selected but the whole screen, so between its frame, the size label at
    // the top-left, the magnifier and the logo at the bottom-right the frozen picture
    // shows as it was.
    auto middle = [&](const std::vector<std::uint32_t>& pixels) {
        std::vector<std::uint32_t> part;
        for (int y = 40; y < 530; ++y)
            for (int x = 10; x < 1240; ++x) part.push_back(PixelAt(pixels, desktop.Width(), x, y));
        return part;
    };
    std::vector<std::uint32_t> now, expected = middle(before);
    EXPECT_TRUE(
        desktop.WaitFor([&] { return (now = middle(desktop.GrabScreen())) == expected; }, 3000))
        << DescribeDifference(expected, now, 1230);

    Window host = desktop.FindWindowTitled(kHostTitle);
    ASSERT_NE(host, None);
    EXPECT_FALSE(desktop.IsShown(host));
    while (XPending(desktop.Dpy())) {
        XEvent ev;
        XNextEvent(desktop.Dpy(), &ev);
        if (ev.type == MapNotify) {
            EXPECT_NE(ev.xmap.window, host) << "the host was mapped";
        }
    }
    desktop.PressKey("Escape");
    EXPECT_TRUE(run.WaitExit(3000));
}

TEST(SingleInstance, ASecondStartAsksTheFirstForANewCaptureAndEnds) {
    TestDesktop desktop;
    Window patch = desktop.CreateColourWindow(200, 200, 100, 100, 0xC02020);
    Process first = desktop.Start({{"userID=1"}, {}, ""});
    Window overlay = desktop.WaitForViewable(kOverlayTitle);
    ASSERT_NE(overlay, None);
    desktop.SetColour(patch, 0x20C020);  // hidden by the first overlay

    Process second = desktop.Start({{"userID=2"}, {}, ""});
    int code = -1;
    ASSERT_TRUE(second.WaitExit(3000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(desktop.WaitFor([&] {
        Window now = desktop.FindWindowTitled(kOverlayTitle);
        return now != overlay && desktop.IsShown(now);
    }));
    // The new overlay froze the screen as it is now.
    EXPECT_TRUE(desktop.WaitFor(
        [&] { return PixelAt(desktop.GrabScreen(), desktop.Width(), 250, 250) == 0x20C020; }));
    EXPECT_TRUE(first.Running());

    // Two exit requests in a row end the program once, normally.
    Window host = desktop.FindWindowTitled(kHostTitle);
    desktop.SendProgramMessage(host, WM_MAINMENU, MAINMENU_EXIT, 0);
    desktop.SendProgramMessage(host, WM_MAINMENU, MAINMENU_EXIT, 0);
    ASSERT_TRUE(first.WaitExit(3000, &code));
    EXPECT_EQ(code, 0);
}

TEST(Ending, EscapeTabEnterAndARightClickEndTheCapture) {
    TestDesktop desktop;
    const std::function<void()> actions[] = {
        [&] { desktop.PressKey("Escape"); },
        [&] { desktop.PressKey("Tab"); },
        [&] { desktop.PressKey("Return"); },
        [&] { desktop.Click(400, 300, 3); },
    };
    for (const auto& act : actions) {
        SCOPED_TRACE(&act - actions);
        Process run = desktop.Start({{"userID=1"}, {}, ""});
        ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
        // Mapped a moment before it takes keyboard and pointer: what comes before goes to
        // the window that had them.
        ASSERT_TRUE(desktop.WaitForInputGrab());
        act();
        int code = -1;
        EXPECT_TRUE(run.WaitExit(3000, &code));
        EXPECT_EQ(code, 0);
    }
}

TEST(Ending, SwitchingToAnotherWindowEndsTheCapture) {
    TestDesktop desktop;
    Window other = desktop.CreateManagedColourWindow(50, 50, 200, 150, 0x808000);
    Process run = desktop.Start({{"userID=1"}, {}, ""});
    ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
    ASSERT_TRUE(desktop.WaitForInputGrab());
    XSetInputFocus(desktop.Dpy(), other, RevertToParent, CurrentTime);
    XSync(desktop.Dpy(), False);
    int code = -1;
    EXPECT_TRUE(run.WaitExit(3000, &code));
    EXPECT_EQ(code, 0);
}

TEST(Startup, FindsItsConfigFolderWhenStartedFromElsewhere) {
    TestDesktop desktop;
    std::string elsewhere = desktop.TempDir() + "/elsewhere";
    fs::create_directories(elsewhere);
    std::string config = desktop.TempDir() + "/xdg";
    Process run = desktop.Start({{"userID=1"}, {{"XDG_CONFIG_HOME", config}}, elsewhere});
    ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
    ASSERT_TRUE(desktop.WaitForInputGrab());
    EXPECT_TRUE(fs::is_directory(config + "/tesselshot"));
    fs::path cwd = fs::read_symlink("/proc/" + std::to_string(run.Pid()) + "/cwd");
    EXPECT_EQ(cwd, fs::path(ProgramPath()).parent_path());
    desktop.PressKey("Escape");
    EXPECT_TRUE(run.WaitExit(3000));
}

// The window system is chosen at the start; a choice that cannot be served is said in one
// line, and the program ends without showing anything.
TEST(Startup, ServesTheForcedX11AndRefusesAnUnknownBackend) {
    TestDesktop desktop(320, 240, false);
    Process forced = desktop.Start({{"userID=1"}, {{"TESSEL_BACKEND", "x11"}}, ""});
    EXPECT_NE(desktop.WaitForViewable(kOverlayTitle), None) << forced.Stderr();
    EXPECT_TRUE(desktop.WaitForInputGrab());
    desktop.PressKey("Escape");
    EXPECT_TRUE(forced.WaitExit(3000));

    Process unknown = desktop.Start({{"userID=1"}, {{"TESSEL_BACKEND", "gdi"}}, ""});
    int code = 0;
    ASSERT_TRUE(unknown.WaitExit(3000, &code));
    EXPECT_EQ(code, 1);
    const std::string err = unknown.Stderr();
    EXPECT_NE(err.find("TESSEL_BACKEND=\"gdi\" names no backend"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    Process noSession = desktop.Start({{"userID=1"}, {{"DISPLAY", ""}}, ""});
    ASSERT_TRUE(noSession.WaitExit(3000, &code));
    EXPECT_EQ(code, 1);
    EXPECT_NE(noSession.Stderr().find("no display to show on"), std::string::npos)
        << noSession.Stderr();
}

TEST(Startup, TakesTheDesktopScaleFromXftDpi) {
    TestDesktop desktop;
    ASSERT_EQ(desktop.RunCommand({"xrdb", "-nocpp", "-merge", "-"}, "Xft.dpi: 144\n"), 0);
    Process run = desktop.Start({{"userID=1"}, {{"TESSELSHOT_DEBUG", "1"}}, ""});
    ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
    ASSERT_TRUE(desktop.WaitForInputGrab());
    desktop.PressKey("Escape");
    ASSERT_TRUE(run.WaitExit(3000));
    EXPECT_NE(run.Stderr().find("scale 1.5\n"), std::string::npos) << run.Stderr();
}

}  // namespace
}  // namespace e2e
