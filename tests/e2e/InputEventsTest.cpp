// The event layer as a window sees it: order of pointer events in a burst, double clicks
// and the keyboard state, through a small window that logs what it receives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "TestDesktop.h"
// After gtest: Xlib's macros (None, Bool) would break its headers.
// clang-format off
#include <X11/extensions/XTest.h>
// clang-format on

namespace e2e {
namespace {

// The logged lines after "ready", with repeats of one line merged (a motion may arrive
// once or twice depending on how the server batches it).
std::vector<std::string> LoggedEvents(const Process& demo) {
    std::istringstream in(demo.Stderr());
    std::vector<std::string> lines;
    std::string line;
    bool ready = false;
    while (std::getline(in, line)) {
        if (line == "ready") {
            ready = true;
            continue;
        }
        if (ready && (lines.empty() || lines.back() != line)) lines.push_back(line);
    }
    return lines;
}

bool Logged(const Process& demo, const std::string& line) {
    return ("\n" + demo.Stderr()).find("\n" + line + "\n") != std::string::npos;
}

Process StartEventLog(TestDesktop& desktop) {
    desktop.MovePointer(10, 10);
    Process demo = desktop.StartCommand({EVENT_DEMO_BINARY});
    EXPECT_TRUE(desktop.WaitFor([&] { return Logged(demo, "ready"); })) << demo.Stderr();
    return demo;
}

TEST(InputEvents, ABurstOfMovePressMoveReleaseArrivesInItsOrder) {
    TestDesktop desktop(640, 480, false);
    Process demo = StartEventLog(desktop);
    // One flush: the window reads the whole burst at once.
    Display* dpy = desktop.Dpy();
    XTestFakeMotionEvent(dpy, -1, 100, 100, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeMotionEvent(dpy, -1, 200, 150, 0);
    XTestFakeMotionEvent(dpy, -1, 300, 200, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
    ASSERT_TRUE(desktop.WaitFor([&] { return Logged(demo, "up 300 200"); })) << demo.Stderr();
    std::vector<std::string> events = LoggedEvents(demo);
    // The two motions of the drag may merge into the last one, but nothing moves past
    // the press or the release.
    std::erase(events, "move 200 150");
    EXPECT_EQ(events, (std::vector<std::string>{"move 100 100", "down 100 100", "move 300 200",
                                                "up 300 200"}));
}

// The time between clicks is what a double click is told by: the X server holds the
// click back waitMs (XTest's delay) and stamps it when it comes, spacing the clicks as a
// hand would, whatever the test's own thread is kept from doing meanwhile.
void ClickAfter(TestDesktop& desktop, int waitMs, int x, int y) {
    Display* dpy = desktop.Dpy();
    XTestFakeMotionEvent(dpy, -1, x, y, unsigned(waitMs));
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
}

TEST(InputEvents, ASecondClickSoonAndNearIsADoubleClick) {
    TestDesktop desktop(640, 480, false);
    Process demo = StartEventLog(desktop);
    desktop.Click(100, 100, 1);
    ClickAfter(desktop, 50, 103, 104);   // within 400 ms and 5 pixels
    ClickAfter(desktop, 600, 200, 200);  // too late
    ClickAfter(desktop, 600, 200, 200);
    ClickAfter(desktop, 50, 210, 200);  // too far
    ASSERT_TRUE(desktop.WaitFor([&] { return Logged(demo, "up 210 200"); })) << demo.Stderr();
    std::vector<std::string> events = LoggedEvents(demo);
    std::erase_if(events, [](const std::string& e) { return e.rfind("move", 0) == 0; });
    EXPECT_EQ(events,
              (std::vector<std::string>{"down 100 100", "up 100 100", "dblclk 103 104",
                                        "up 103 104", "down 200 200", "up 200 200", "down 200 200",
                                        "up 200 200", "down 210 200", "up 210 200"}));
}

// The desktop's settings manager: owns _XSETTINGS_S0 and publishes integer settings.
Window RunXSettingsManager(Display* dpy, const std::vector<std::pair<std::string, int>>& ints) {
    std::string data(4, '\0');  // LSB first, 3 pad
    auto card = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) data += char(v >> (8 * i));
    };
    card(1, 4);  // serial
    card(std::uint32_t(ints.size()), 4);
    for (const auto& [name, value] : ints) {
        data += '\0';  // integer
        data += '\0';
        card(std::uint32_t(name.size()), 2);
        data += name;
        data.append((4 - name.size() % 4) % 4, '\0');
        card(0, 4);
        card(std::uint32_t(value), 4);
    }
    Window owner = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    Atom settings = XInternAtom(dpy, "_XSETTINGS_SETTINGS", False);
    XChangeProperty(dpy, owner, settings, settings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    XSetSelectionOwner(dpy, XInternAtom(dpy, "_XSETTINGS_S0", False), owner, CurrentTime);
    XSync(dpy, False);
    return owner;
}

TEST(InputEvents, TheDoubleClickTimeAndDistanceAreTheDesktops) {
    TestDesktop desktop(640, 480, false);
    RunXSettingsManager(desktop.Dpy(),
                        {{"Net/DoubleClickTime", 1500}, {"Net/DoubleClickDistance", 20}});
    Process demo = StartEventLog(desktop);
    desktop.Click(100, 100, 1);
    ClickAfter(desktop, 600, 115, 85);
    ASSERT_TRUE(desktop.WaitFor([&] { return Logged(demo, "up 115 85"); })) << demo.Stderr();
    EXPECT_TRUE(Logged(demo, "dblclk 115 85")) << demo.Stderr();
}

TEST(InputEvents, TheKeyStateIsTheKeyboardsOwn) {
    TestDesktop desktop(640, 480, false);
    Process demo = StartEventLog(desktop);
    Display* dpy = desktop.Dpy();
    KeyCode control = XKeysymToKeycode(dpy, XStringToKeysym("Control_R"));
    // Each step waits until the window has seen the last one: the state is polled, so it
    // is what the keyboard holds when the window gets to the event.
    XTestFakeKeyEvent(dpy, control, True, 0);
    XSync(dpy, False);
    ASSERT_TRUE(desktop.WaitFor([&] { return Logged(demo, "key 17 control down"); }))
        << demo.Stderr();
    desktop.PressKey("c");
    ASSERT_TRUE(desktop.WaitFor([&] { return Logged(demo, "key 67 control down"); }))
        << demo.Stderr();
    XTestFakeKeyEvent(dpy, control, False, 0);
    desktop.PressKey("c");
    EXPECT_TRUE(desktop.WaitFor([&] { return Logged(demo, "key 67 control up"); }))
        << demo.Stderr();
}

// A tool that types through one spare key code, remapped for each character (as XTest
// typing, auto-typers and on-screen keyboards do), faster than the program reads: the
// program is held in a slow handler while a key is typed and the key code is remapped
// behind it. The key is read with the mapping it was typed with, not the newer one.
TEST(InputEvents, AKeyIsReadWithTheMappingItWasTypedWithNotALaterOne) {
    TestDesktop desktop(640, 480, false);
    const std::string holdFifo = desktop.TempDir() + "/hold";
    ASSERT_EQ(mkfifo(holdFifo.c_str(), 0600), 0);
    desktop.MovePointer(10, 10);
    Process demo = desktop.StartCommand({EVENT_DEMO_BINARY, holdFifo});
    ASSERT_TRUE(desktop.WaitFor([&] { return Logged(demo, "ready"); })) << demo.Stderr();
    auto logged = [&](const std::string& prefix) {
        std::istringstream in(demo.Stderr());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    };
    // H holds the program in its handler until the FIFO is opened for writing.
    auto hold = [&] {
        const std::size_t held = logged("held").size();
        desktop.PressKey("h");
        return desktop.WaitFor([&] { return logged("held").size() > held; });
    };
    auto letGo = [&] { close(open(holdFifo.c_str(), O_WRONLY)); };
    Display* dpy = desktop.Dpy();
    const KeyCode spare = desktop.SpareKeyCodes().at(0);
    auto remap = [&](KeySym sym) {
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(dpy, spare, 2, syms, 1);
        XSync(dpy, False);
    };
    auto tap = [&] {
        XTestFakeKeyEvent(dpy, spare, True, 0);
        XTestFakeKeyEvent(dpy, spare, False, 0);
        XSync(dpy, False);
    };
    // A change while the program is still in the handler of its first key.
    ASSERT_TRUE(hold()) << demo.Stderr();
    remap(XStringToKeysym("b"));
    letGo();
    ASSERT_TRUE(hold()) << demo.Stderr();  // behind the change: the program has handled it
    tap();
    remap(0x1005236);  // 制, queued behind the "b"
    tap();
    letGo();
    ASSERT_TRUE(desktop.WaitFor([&] { return logged("char ").size() == 4; })) << demo.Stderr();
    EXPECT_EQ(logged("char "), (std::vector<std::string>{"char h", "char h", "char b", "char 制"}));
}

TEST(InputEvents, PushingAListOfAreasShowsExactlyThose) {
    TestDesktop desktop(320, 300, false);
    Process demo = StartEventLog(desktop);
    desktop.PressKey("p");
    ASSERT_TRUE(desktop.WaitFor([&] { return Logged(demo, "pushed"); })) << demo.Stderr();
    std::vector<std::uint32_t> screen = desktop.GrabScreen();
    auto at = [&](int x, int y) { return screen[std::size_t(y) * desktop.Width() + x]; };
    for (auto [x, y] : {std::pair{10, 10}, {59, 39}, {100, 200}, {129, 259}})
        EXPECT_EQ(at(x, y), 0xFF0000u) << x << "," << y;
    for (auto [x, y] : {std::pair{60, 10}, {10, 40}, {99, 200}, {130, 259}, {200, 100}})
        EXPECT_NE(at(x, y), 0xFF0000u) << x << "," << y;
}

TEST(InputEvents, AnOverlayWaitsAboutASecondForAKeyboardHeldElsewhere) {
    TestDesktop desktop(640, 480, false);
    // A hotkey daemon that still holds the keyboard when the program starts.
    Display* dpy = desktop.Dpy();
    ASSERT_EQ(XGrabKeyboard(dpy, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    XSync(dpy, False);
    Process run = desktop.Start({{"userID=1"}, {}, ""});
    ASSERT_NE(desktop.WaitForViewable("截图-Tessel"), None);
    // The daemon lets go after 0.8 s, as a user lets go of its hotkey: time is what is
    // tested here.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    XUngrabKeyboard(dpy, CurrentTime);
    XSync(dpy, False);
    EXPECT_TRUE(desktop.WaitForInputGrab()) << "the overlay takes the keyboard once it is free";
    EXPECT_TRUE(run.Running()) << "the capture ended before the keyboard was free";
    EXPECT_NE(desktop.FindWindowTitled("截图-Tessel"), None);
    desktop.PressKey("Escape");
    EXPECT_TRUE(run.WaitExit(3000));
}

}  // namespace
}  // namespace e2e
