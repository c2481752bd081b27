// The secondary windows as a user meets them: the toast beside the pointer (a note that
// goes by itself without taking the focus, a warning that stays until another window is
// clicked), the popup menu at the pointer, the yes/no question, and the glow shadow that
// clicks pass through.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "DemoRoundTrip.h"
#include "TestDesktop.h"
#include "WindowDrag.h"
#include "annotation/CImage.h"
#include "ui/ShadowFrame.h"

namespace e2e {
namespace {

constexpr long kWmUser = 0x0400;
// The tests send these numbers (1324 to 1328) to the owner window, and the demo program has to act
// on the same ones.
constexpr long kDemoNote = kWmUser + 300;
constexpr long kDemoWarning = kWmUser + 301;
constexpr long kDemoMenu = kWmUser + 302;
constexpr long kDemoAsk = kWmUser + 303;
constexpr long kDemoMinimise = kWmUser + 304;

constexpr char kOwnerTitle[] = "secondary demo";
constexpr char kToastTitle[] = "提示";
constexpr char kMenuTitle[] = "菜单";
constexpr char kQuestionTitle[] = "Lumora - Prompt";
constexpr int kOwnerX = 300, kOwnerY = 200;  // 300 x 200
constexpr int kShadow = 7;                   // at a scale of 1.0

// Read from the steady clock, so a change of the system time does not disturb it; only the
// difference of two readings means anything.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Counts places in the text, not whole lines. In "command 1\ncommand 2\n", "command" is found
// twice and "command 2\n" once; a caller that means one exact number includes the newline, or
// "command 2" would also match "command 20".
int Count(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

class SecondaryWindows : public testing::Test {
protected:
    void StartDemo() {
        demo = desktop.StartCommand(
            {SECONDARY_DEMO_BINARY, std::to_string(kOwnerX), std::to_string(kOwnerY)});
        owner = desktop.WaitForClientTitled(kOwnerTitle);
        ASSERT_NE(owner, None) << demo.Stderr();
        ASSERT_TRUE(desktop.WaitFor([&] { return Focused() == owner; })) << Focused();
    }
    void Send(long message) { desktop.SendProgramMessage(owner, message, 0, 0); }
    // Everything sent to the demo so far has been handled: what it has not done by now,
    // it does not do.
    void RoundTrip() { ASSERT_TRUE(marker.RoundTrip()) << demo.Stderr(); }

    // The client window of this title, mapped or not; None when there is none.
    Window Client(const std::string& title) { return desktop.FindClientTitled(title); }
    bool Shown(const std::string& title) { return desktop.IsShown(Client(title)); }
    Window Focused() {
        Window focus = None;
        int revert;
        XGetInputFocus(desktop.Dpy(), &focus, &revert);
        return focus;
    }
    // Another client (the open menu) holds the pointer: a grab of our own is refused.
    bool PointerHeld() {
        int result = XGrabPointer(desktop.Dpy(), DefaultRootWindow(desktop.Dpy()), False, 0,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (result == GrabSuccess) XUngrabPointer(desktop.Dpy(), CurrentTime);
        XSync(desktop.Dpy(), False);
        return result == AlreadyGrabbed;
    }
    // A window of the demo's glow, mapped, holds (x, y): a strip a few pixels wide.
    bool StripMappedAt(int x, int y) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        bool found = false;
        XQueryTree(desktop.Dpy(), DefaultRootWindow(desktop.Dpy()), &root, &parent, &children,
                   &count);
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(desktop.Dpy(), children[i], &a)) continue;
            found = a.map_state == IsViewable && a.width <= 2 * kShadow && a.x <= x &&
                    x < a.x + a.width && a.y <= y && y < a.y + a.height;
        }
        if (children) XFree(children);
        return found;
    }
    // TESSEL_E2E_SCREENSHOTS=folder keeps a picture of the screen at this point.
    void Screenshot(const std::string& name) {
        if (const char* folder = std::getenv("TESSEL_E2E_SCREENSHOTS"))
            desktop.RunCommand({"import", "-window", "root", std::string(folder) + "/" + name});
    }

    TestDesktop desktop;
    Process demo;
    Window owner = None;
    DemoRoundTrip marker{desktop, "secondary demo marker"};
};

TEST_F(SecondaryWindows, NoteAppearsBesideThePointerAndGoesWithoutTakingTheFocus) {
    StartDemo();
    desktop.MovePointer(600, 420);
    Send(kDemoNote);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kToastTitle); }));
    // Taken after the wait has noticed the toast, so the measured time comes out slightly short of
    // the real one; the limits below are wide enough for that.
    const std::int64_t shownAt = NowMs();
    const POINT at = desktop.RootPosition(Client(kToastTitle));
    EXPECT_EQ(at.x, 600 + 15);
    EXPECT_EQ(at.y, 420);
    Screenshot("toast-note.png");
    EXPECT_EQ(Focused(), owner);
    // The wait allows more than the 2500 ms accepted below: a toast that goes after 3000 ms passes
    // here and then fails the upper limit, which reports the measured time.
    ASSERT_TRUE(desktop.WaitFor([&] { return !Shown(kToastTitle); }, 4000));
    const std::int64_t shownFor = NowMs() - shownAt;
    EXPECT_GE(shownFor, 1000);
    EXPECT_LE(shownFor, 2500);
    EXPECT_EQ(Focused(), owner);
}

TEST_F(SecondaryWindows, NoteNearTheBottomRightCornerOpensAboveAndLeftOfThePointer) {
    StartDemo();
    desktop.MovePointer(1270, 790);
    Send(kDemoNote);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kToastTitle); }));
    Window toast = Client(kToastTitle);
    XWindowAttributes attrs;
    // The size is read from the server, because here the far edges are what is fixed: the right
    // one 15 pixels left of the pointer, at 1255, and the lower one level with it, at 790.
    XGetWindowAttributes(desktop.Dpy(), toast, &attrs);
    const POINT at = desktop.RootPosition(toast);
    EXPECT_EQ(at.x + attrs.width, 1270 - 15);
    EXPECT_EQ(at.y + attrs.height, 790);
}

TEST_F(SecondaryWindows, WarningStaysUntilAnotherWindowIsClicked) {
    Window other = desktop.CreateManagedColourWindow(900, 550, 250, 150, 0x3060A0);
    StartDemo();
    desktop.MovePointer(600, 420);
    Send(kDemoWarning);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kToastTitle); }));
    Screenshot("toast-warning.png");
    EXPECT_TRUE(desktop.WaitFor([&] { return Focused() == Client(kToastTitle); }));
    // Time passing is what is checked here: a note would have gone by now (after 1300 ms),
    // and the warning has not. Nothing is waited for.
    Sleep(1800);
    RoundTrip();
    EXPECT_TRUE(Shown(kToastTitle));
    desktop.Click(1000, 620, 1);
    EXPECT_TRUE(desktop.WaitFor([&] { return !Shown(kToastTitle); }));
    EXPECT_TRUE(desktop.WaitFor([&] { return Focused() == other; }));
}

TEST_F(SecondaryWindows, MenuOpensAtThePointerRunsTheChosenCommandOnceAndCloses) {
    StartDemo();
    desktop.MovePointer(500, 300);
    Send(kDemoMenu);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kMenuTitle); }));
    const POINT at = desktop.RootPosition(Client(kMenuTitle));
    EXPECT_EQ(at.x, 510);
    EXPECT_EQ(at.y, 300);
    // Into the third row ("Close"): rows of 36 pixels inside the 7-pixel shadow.
    const int x = at.x + kShadow + 80, y = at.y + kShadow + 2 * 36 + 18;
    desktop.MovePointer(x - 40, y);
    desktop.MovePointer(x, y);
    // The highlight follows: the row under the pointer differs from the one above it.
    const int edge = at.x + kShadow + 4;
    EXPECT_TRUE(desktop.WaitFor([&] {
        const std::vector<std::uint32_t> screen = desktop.GrabScreen();
        auto pixel = [&](int py) { return screen[std::size_t(py) * desktop.Width() + edge]; };
        return pixel(y) != pixel(y - 36);
    }));
    Screenshot("menu.png");
    desktop.Click(x, y, 1);
    EXPECT_TRUE(desktop.WaitFor([&] { return !Shown(kMenuTitle); }));
    EXPECT_TRUE(desktop.WaitFor([&] { return Count(demo.Stderr(), "command") >= 1; }));
    RoundTrip();
    EXPECT_EQ(Count(demo.Stderr(), "command"), 1) << demo.Stderr();
    EXPECT_EQ(Count(demo.Stderr(), "command 2\n"), 1) << demo.Stderr();
}

TEST_F(SecondaryWindows, MenuClosesWithoutACommandOnAClickOutsideAndWhenThePointerLeaves) {
    StartDemo();
    desktop.MovePointer(500, 300);
    Send(kDemoMenu);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kMenuTitle) && PointerHeld(); }));
    desktop.Click(100, 700, 1);
    EXPECT_TRUE(desktop.WaitFor([&] { return !Shown(kMenuTitle); }));

    desktop.MovePointer(500, 300);
    Send(kDemoMenu);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kMenuTitle) && PointerHeld(); }));
    desktop.MovePointer(560, 320);  // in
    desktop.MovePointer(800, 320);  // and out again
    EXPECT_TRUE(desktop.WaitFor([&] { return !Shown(kMenuTitle); }));
    RoundTrip();
    EXPECT_EQ(Count(demo.Stderr(), "command"), 0) << demo.Stderr();
}

TEST_F(SecondaryWindows, QuestionAnswersYesOnConfirmAndNoOnEscapeAndEnter) {
    StartDemo();
    Send(kDemoAsk);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kQuestionTitle); }));
    const POINT at = desktop.RootPosition(Client(kQuestionTitle));
    // Centred on the owner: 340 + 14 by 160 + 14.
    EXPECT_EQ(at.x, (kOwnerX + 300 + kOwnerX - 354) / 2);
    EXPECT_EQ(at.y, (kOwnerY + 200 + kOwnerY - 174) / 2);
    ASSERT_TRUE(desktop.WaitFor([&] { return Focused() == Client(kQuestionTitle); }));
    Screenshot("question.png");
    desktop.Click(at.x + kShadow + 184 + 35, at.y + kShadow + 127 + 12, 1);  // "确定"
    EXPECT_TRUE(desktop.WaitFor([&] { return Count(demo.Stderr(), "answer yes") == 1; }))
        << demo.Stderr();
    EXPECT_TRUE(desktop.WaitFor([&] { return !Shown(kQuestionTitle); }));

    for (const char* key : {"Escape", "Return"}) {
        Send(kDemoAsk);
        ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kQuestionTitle); }));
        ASSERT_TRUE(desktop.WaitFor([&] { return Focused() == Client(kQuestionTitle); }));
        desktop.PressKey(key);
        EXPECT_TRUE(desktop.WaitFor([&] { return !Shown(kQuestionTitle); })) << key;
    }
    EXPECT_TRUE(desktop.WaitFor([&] { return Count(demo.Stderr(), "answer no") == 2; }))
        << demo.Stderr();
}

TEST_F(SecondaryWindows, ClicksOnTheShadowReachTheWindowBelowIt) {
    Process picom = desktop.StartCompositor();
    // Covers 150 to 749 by 100 to 499, so the owner and its whole shadow lie over it. It is
    // created before the demo, so that the owner comes up on top.
    Window below = desktop.CreateManagedColourWindow(150, 100, 600, 400, 0x208040);
    // The server reports button presses on this window to the test's connection only once they are
    // selected.
    XSelectInput(desktop.Dpy(), below, ButtonPressMask);
    StartDemo();
    // The glow shows left of the owner.
    auto pixel = [&](int x, int y) {
        auto screen = desktop.GrabScreen();
        return screen[std::size_t(y) * desktop.Width() + std::size_t(x)];
    };
    // Column 299 is the one just left of the owner; as soon as it differs from the plain colour,
    // the glow is there. Clicking before that would prove nothing about the shadow.
    EXPECT_TRUE(desktop.WaitFor([&] { return pixel(kOwnerX - 1, kOwnerY + 100) != 0x208040; }))
        << std::hex << pixel(kOwnerX - 1, kOwnerY + 100);
    Screenshot("shadow.png");
    // Throws away what has queued up so far, so that only the clicks made below can satisfy the
    // waits.
    while (XPending(desktop.Dpy())) {
        XEvent ev;
        XNextEvent(desktop.Dpy(), &ev);
    }
    // A control click on the bare part of the window, left of the shadow that begins at 293. If
    // this one is not reported, the failure has nothing to do with the shadow.
    desktop.Click(200, 300, 1);
    bool control = desktop.WaitFor([&] {
        XEvent ev;
        // The call does not block, and it removes the event it finds, so the control click cannot
        // also stand for the click on the shadow.
        return XCheckTypedWindowEvent(desktop.Dpy(), below, ButtonPress, &ev) == True;
    });
    EXPECT_TRUE(control);
    desktop.Click(kOwnerX - 2, kOwnerY + 100, 1);
    bool reached = desktop.WaitFor([&] {
        XEvent ev;
        return XCheckTypedWindowEvent(desktop.Dpy(), below, ButtonPress, &ev) == True;
    });
    EXPECT_TRUE(reached);
    desktop.StopCompositor(picom);
}

// The shadow window's picture: the owner's glow drawn around {0, 0, width, height} and
// composited by the compositor over a plain colour below (premultiplied source-over, each
// product rounded as XRender does).
std::uint32_t GlowOver(const CImage& glow, int x, int y, std::uint32_t below) {
    // The bytes lie blue, green, red, alpha, so channel c matches the bits from 8 * c up in a
    // 0xRRGGBB value. The colours are already multiplied by alpha; only the colour below still has
    // to be scaled.
    const BYTE* p = glow.GetPixelAddress(x, y);
    const unsigned inverse = 255u - p[3];
    std::uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        const unsigned d = (below >> (8 * c)) & 0xFF;
        // Divides by 255 with rounding, without a division. For d = 128 and inverse = 201, t is
        // 25856 and the result (101 + 25856) >> 8 = 101, where 25728 / 255 is 100.9; plain
        // truncation would give 100 and the exact comparison would fail.
        const unsigned t = d * inverse + 0x80;
        // The cap keeps a sum above 255 from carrying into the next channel.
        rgb |= std::min(255u, p[c] + (((t >> 8) + t) >> 8)) << (8 * c);
    }
    return rgb;
}

TEST_F(SecondaryWindows, WithACompositorEveryGlowPixelIsTheShadowFrameOverTheWindowBelow) {
    Process picom = desktop.StartCompositor();
    constexpr std::uint32_t kBelow = 0x208040;
    desktop.CreateManagedColourWindow(100, 80, 900, 600, kBelow);
    StartDemo();
    constexpr int W = 300 + 2 * kShadow, H = 200 + 2 * kShadow;
    CImage glow;
    // The alpha channel is required: GlowOver reads the fourth byte of each pixel.
    ASSERT_TRUE(glow.Create(W, H, 32, CImage::createAlphaChannel));
    // The width and colour must be those of the demo's owner, because the comparison allows no
    // tolerance.
    ShadowFrame frame(kShadow, 0xFF9900);
    frame.SetDrawSize(W, H);
    frame.DrawShadowFrame(glow);
    // The picture's pixel (0, 0) is the shadow's outer corner, at (293, 193) on the screen.
    const int left = kOwnerX - kShadow, top = kOwnerY - kShadow;
    // Every pixel of the band, the four rounded corners included; the first that differs.
    auto mismatch = [&]() -> std::string {
        // One grab serves the whole pass, so all pixels compared belong to the same moment.
        const std::vector<std::uint32_t> screen = desktop.GrabScreen();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Skips the inner 300 by 200, where the owner itself is seen; only the 7-pixel
                // band around it is compared.
                if (x >= kShadow && x < W - kShadow && y >= kShadow && y < H - kShadow) continue;
                const std::uint32_t shown =
                    screen[std::size_t(top + y) * desktop.Width() + std::size_t(left + x)];
                const std::uint32_t wanted = GlowOver(glow, x, y, kBelow);
                if (shown != wanted) {
                    char text[128];
                    std::snprintf(text, sizeof text, "(%d, %d): screen %06x, wanted %06x", x, y,
                                  shown, wanted);
                    return text;
                }
            }
        return {};
    };
    // Kept outside the lambda so that a wait that runs out can still print the last difference.
    std::string last;
    EXPECT_TRUE(desktop.WaitFor([&] { return (last = mismatch()).empty(); })) << last;
    // Some of the band is tinted at all: the comparison is not one of the bare colour.
    EXPECT_NE(GlowOver(glow, kShadow - 1, H / 2, kBelow), kBelow);
    Screenshot("glow.png");
    desktop.StopCompositor(picom);
}

TEST_F(SecondaryWindows, WithoutACompositorTheShadowShowsNothingUntilOneStarts) {
    constexpr std::uint32_t kBelow = 0x208040;
    Window below = desktop.CreateManagedColourWindow(100, 80, 900, 600, kBelow);
    XSelectInput(desktop.Dpy(), below, ButtonPressMask);
    StartDemo();
    constexpr int W = 300 + 2 * kShadow, H = 200 + 2 * kShadow;
    CImage glow;
    ASSERT_TRUE(glow.Create(W, H, 32, CImage::createAlphaChannel));
    ShadowFrame frame(kShadow, 0xFF9900);
    frame.SetDrawSize(W, H);
    frame.DrawShadowFrame(glow);
    const int left = kOwnerX - kShadow, top = kOwnerY - kShadow;
    // The band's first pixel that is not what wanted(x, y) gives; empty when none.
    auto mismatch = [&](auto wanted) -> std::string {
        const std::vector<std::uint32_t> screen = desktop.GrabScreen();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (x >= kShadow && x < W - kShadow && y >= kShadow && y < H - kShadow) continue;
                const std::uint32_t shown =
                    screen[std::size_t(top + y) * desktop.Width() + std::size_t(left + x)];
                if (shown != wanted(x, y)) {
                    char text[128];
                    std::snprintf(text, sizeof text, "(%d, %d): screen %06x, wanted %06x", x, y,
                                  shown, wanted(x, y));
                    return text;
                }
            }
        return {};
    };
    auto bare = [&](int, int) { return kBelow; };
    auto glowing = [&](int x, int y) { return GlowOver(glow, x, y, kBelow); };
    // The glow's alpha stays below the cut of a window without alpha: nothing shows, and a
    // click beside the owner reaches the window below. Its strips are there and drawn.
    ASSERT_TRUE(desktop.WaitFor([&] { return StripMappedAt(kOwnerX - 2, kOwnerY + 100); }));
    RoundTrip();
    EXPECT_EQ(mismatch(bare), "");
    while (XPending(desktop.Dpy())) {
        XEvent ev;
        XNextEvent(desktop.Dpy(), &ev);
    }
    desktop.Click(kOwnerX - 2, kOwnerY + 100, 1);
    EXPECT_TRUE(desktop.WaitFor([&] {
        XEvent ev;
        return XCheckTypedWindowEvent(desktop.Dpy(), below, ButtonPress, &ev) == True;
    }));
    // A compositor starts: the same glow as ever, from the strips made anew; it stops: gone.
    Process picom = desktop.StartCompositor();
    std::string last;
    EXPECT_TRUE(desktop.WaitFor([&] { return (last = mismatch(glowing)).empty(); })) << last;
    desktop.StopCompositor(picom);
    EXPECT_TRUE(desktop.WaitFor([&] { return (last = mismatch(bare)).empty(); })) << last;
}

// What the glow adds to a pixel of the window below at the owner's left edge.
bool Tinted(std::uint32_t pixel, std::uint32_t below) {
    return pixel != below;
}

TEST_F(SecondaryWindows, TheShadowFollowsItsOwnerAsItMovesAndMinimises) {
    Process picom = desktop.StartCompositor();
    constexpr std::uint32_t kBelow = 0x208040;
    desktop.CreateManagedColourWindow(100, 80, 900, 600, kBelow);
    StartDemo();
    auto pixel = [&](int x, int y) {
        auto screen = desktop.GrabScreen();
        return screen[std::size_t(y) * desktop.Width() + std::size_t(x)];
    };
    ASSERT_TRUE(desktop.WaitFor([&] { return Tinted(pixel(kOwnerX - 1, kOwnerY + 100), kBelow); }));

    // Dragging the owner's body: the shadow comes along.
    const int x = kOwnerX + 60, y = kOwnerY + 40;
    ASSERT_TRUE(DragWindow(desktop, owner, POINT{kOwnerX + 150, kOwnerY + 100},
                           POINT{x + 150, y + 100}, POINT{x, y}));
    EXPECT_TRUE(desktop.WaitFor([&] {
        return Tinted(pixel(x - 1, y + 100), kBelow) && pixel(kOwnerX - 1, kOwnerY + 100) == kBelow;
    })) << std::hex
        << pixel(x - 1, y + 100) << " " << pixel(kOwnerX - 1, kOwnerY + 100);
    EXPECT_TRUE(Tinted(pixel(x + 150, y - 2), kBelow));    // above the owner
    EXPECT_TRUE(Tinted(pixel(x + 301, y + 100), kBelow));  // right of it
    EXPECT_EQ(pixel(x + 150, y - 8), kBelow);              // 7 pixels wide

    // Minimising the owner takes the shadow away; restoring it brings it back.
    Send(kDemoMinimise);
    EXPECT_TRUE(desktop.WaitFor([&] { return pixel(x - 1, y + 100) == kBelow; }))
        << std::hex << pixel(x - 1, y + 100);
    desktop.RunCommand({"xdotool", "windowactivate", std::to_string(owner)});
    EXPECT_TRUE(desktop.WaitFor([&] { return Tinted(pixel(x - 1, y + 100), kBelow); }));
    desktop.StopCompositor(picom);
}

TEST_F(SecondaryWindows, WithACompositorTheToastAndTheMenuHaveSoftShadows) {
    Process picom = desktop.StartCompositor();
    constexpr std::uint32_t kBelow = 0xC0C0C0;
    desktop.CreateManagedColourWindow(0, 0, 1280, 800, kBelow);
    StartDemo();
    auto pixel = [&](int x, int y) {
        auto screen = desktop.GrabScreen();
        return screen[std::size_t(y) * desktop.Width() + std::size_t(x)];
    };
    auto grey = [](std::uint32_t p) { return int(p & 0xFF); };
    desktop.MovePointer(700, 500);
    Send(kDemoNote);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kToastTitle); }));
    const POINT at = desktop.RootPosition(Client(kToastTitle));
    // A note goes by itself after 1300 ms, and a compositor slowed by a loaded machine may
    // not have shown it by then: it is shown again (at the same place) until it has.
    EXPECT_TRUE(desktop.WaitFor([&] {
        if (!Shown(kToastTitle)) Send(kDemoNote);
        int shadow = grey(pixel(at.x + 6, at.y + 23)), panel = grey(pixel(at.x + 8, at.y + 23));
        return shadow < 0xC0 && shadow > 0x60 && panel > 0xF0;
    })) << std::hex
        << pixel(at.x + 6, at.y + 23) << " " << pixel(at.x + 8, at.y + 23);
    Screenshot("toast-composited.png");

    desktop.MovePointer(400, 300);
    Send(kDemoMenu);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kMenuTitle); }));
    const POINT menu = desktop.RootPosition(Client(kMenuTitle));
    EXPECT_TRUE(desktop.WaitFor([&] {
        int shadow = grey(pixel(menu.x + 6, menu.y + 60));
        return shadow < 0xC0 && shadow > 0x60;
    })) << std::hex
        << pixel(menu.x + 6, menu.y + 60);
    Screenshot("menu-composited.png");
    desktop.StopCompositor(picom);
}

TEST_F(SecondaryWindows, AMenuCommandThatRunsBeforeClosingKeepsTheMenuOpenWhileItsQuestionIsOpen) {
    StartDemo();
    desktop.MovePointer(500, 300);
    Send(kDemoMenu);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kMenuTitle); }));
    const POINT at = desktop.RootPosition(Client(kMenuTitle));
    desktop.MovePointer(at.x + 60, at.y + kShadow + 36 + 18);
    desktop.Click(at.x + 80, at.y + kShadow + 36 + 18, 1);  // "Save"
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kQuestionTitle); }));
    ASSERT_TRUE(desktop.WaitFor([&] { return Focused() == Client(kQuestionTitle); }))
        << Focused() << " question " << Client(kQuestionTitle) << " menu " << Client(kMenuTitle)
        << " owner " << owner;
    // The menu has seen the focus go and the pointer taken from it.
    RoundTrip();
    EXPECT_TRUE(Shown(kMenuTitle));
    desktop.PressKey("Escape");
    EXPECT_TRUE(desktop.WaitFor([&] { return !Shown(kQuestionTitle) && !Shown(kMenuTitle); }));
    EXPECT_TRUE(desktop.WaitFor([&] { return Count(demo.Stderr(), "answer no") == 1; }));
    EXPECT_EQ(Count(demo.Stderr(), "command 1\n"), 1) << demo.Stderr();
}

TEST_F(SecondaryWindows, QuestionPressedOnYesAndReleasedOutsideStaysAndANewerOneCancelsIt) {
    StartDemo();
    Send(kDemoAsk);
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kQuestionTitle); }));
    const POINT at = desktop.RootPosition(Client(kQuestionTitle));
    const int yesX = at.x + kShadow + 184 + 35, yesY = at.y + kShadow + 127 + 12;
    desktop.Press(yesX, yesY, 1);
    desktop.MovePointer(yesX, yesY - 60);
    desktop.Release(1);
    RoundTrip();
    EXPECT_TRUE(Shown(kQuestionTitle));
    EXPECT_EQ(Count(demo.Stderr(), "answer"), 0);

    // A second question while the first is open: the first ends with "no", once the
    // second has been answered. The second is a window of its own; it is up once it has
    // the keyboard and the first has gone.
    const Window first = Client(kQuestionTitle);
    Send(kDemoAsk);
    Window question = None;
    ASSERT_TRUE(desktop.WaitFor([&] {
        question = Focused();
        return question != first && desktop.TitleOf(question) == kQuestionTitle &&
               desktop.IsShown(question) && !desktop.IsShown(first);
    }));
    EXPECT_EQ(Count(demo.Stderr(), "answer"), 0);
    const POINT second = desktop.RootPosition(question);
    desktop.Click(second.x + kShadow + 184 + 35, second.y + kShadow + 127 + 12, 1);
    EXPECT_TRUE(desktop.WaitFor([&] { return Count(demo.Stderr(), "answer") == 2; }))
        << demo.Stderr();
    EXPECT_EQ(demo.Stderr(), "answer yes\nanswer no\n");
    EXPECT_FALSE(Shown(kQuestionTitle));
}

}  // namespace
}  // namespace e2e
