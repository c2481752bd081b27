// The overlay as a user sees it: the picture dimmed outside the selection, a drag and a
// grip fixing and resizing it, the magnifier beside the pointer, on one monitor and on two.
// Every check reads the pixels back from the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "TestDesktop.h"
// After the test framework, whose names Xlib's macros would clash with.
#include <X11/Xutil.h>

namespace e2e {
namespace {

constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr std::uint32_t kBorder = 0x00AEFF;  // RGB(0, 174, 255)

// What black at 154/255 over a pixel leaves of it.
std::uint32_t Dimmed(std::uint32_t rgb) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((rgb >> shift) & 0xFF) * 101 / 255) << shift;
    return out;
}

class Screen {
public:
    Screen(std::vector<std::uint32_t> pixels, int width)
        : m_pixels(std::move(pixels)), m_width(width) {}
    std::uint32_t At(int x, int y) const { return m_pixels[std::size_t(y) * m_width + x]; }

private:
    std::vector<std::uint32_t> m_pixels;
    int m_width;
};

// A window's rectangle in root coordinates, right/bottom exclusive.
struct Box {
    int left, top, right, bottom;
};

bool Contains(const Box& box, int x, int y) {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// Columns [from, to) of row y, but those in skip: shown as the frozen pixels (dimmed or
// not); the first mismatch is described in *why.
bool RowShows(const Screen& now, const Screen& frozen, int y, int from, int to, bool dimmed,
              std::string* why, const Box& skip = Box{}) {
    for (int x = from; x < to; ++x) {
        if (Contains(skip, x, y)) continue;
        std::uint32_t expected = dimmed ? Dimmed(frozen.At(x, y)) : frozen.At(x, y);
        if (now.At(x, y) != expected) {
            char text[120];
            std::snprintf(text, sizeof text, "(%d, %d) is %06x, not %06x", x, y, now.At(x, y),
                          expected);
            *why = text;
            return false;
        }
    }
    return true;
}

Box RootBox(Display* dpy, Window window) {
    Window root, child;
    int x, y, rx, ry;
    unsigned w, h, border, depth;
    XGetGeometry(dpy, window, &root, &x, &y, &w, &h, &border, &depth);
    XTranslateCoordinates(dpy, window, root, 0, 0, &rx, &ry, &child);
    return Box{rx, ry, rx + int(w), ry + int(h)};
}

// A viewable window whose WM_NAME is name (xterm and xcalc set no _NET_WM_NAME), also
// inside a window manager's frame; None when there is none yet.
Window FindNamed(Display* dpy, Window parentWindow, const std::string& name, int depth = 0) {
    Window root, parent, *children = nullptr, found = None;
    unsigned count = 0;
    if (!XQueryTree(dpy, parentWindow, &root, &parent, &children, &count)) return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        char* text = nullptr;
        XWindowAttributes attrs;
        if (XFetchName(dpy, children[i], &text) && text && name == text &&
            XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable)
            found = children[i];
        if (text) XFree(text);
        if (found == None && depth < 1) found = FindNamed(dpy, children[i], name, depth + 1);
    }
    if (children) XFree(children);
    return found;
}

// Waits until a client named name is viewable. A map request made while openbox is still
// starting up can go unanswered, leaving the client unmapped: it is asked for again.
Window WaitForNamed(TestDesktop& desktop, const std::string& name, int timeoutMs = 10000) {
    Display* dpy = desktop.Dpy();
    Window found = None;
    int polls = 0;
    desktop.WaitFor(
        [&] {
            found = FindNamed(dpy, DefaultRootWindow(dpy), name);
            if (found == None && ++polls % 20 == 0) {
                Window root, parent, *children = nullptr;
                unsigned count = 0;
                if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
                    for (unsigned i = 0; i < count; ++i) {
                        char* text = nullptr;
                        if (XFetchName(dpy, children[i], &text) && text && name == text)
                            XMapRaised(dpy, children[i]);
                        if (text) XFree(text);
                    }
                    if (children) XFree(children);
                }
                XSync(dpy, False);
            }
            return found != None;
        },
        timeoutMs);
    return found;
}

// The window manager's _NET_ACTIVE_WINDOW, or None.
Window ActiveWindow(Display* dpy) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    Window active = None;
    XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False),
                       0, 1, False, AnyPropertyType, &type, &format, &n, &after, &data);
    if (data && format == 32 && n == 1) active = Window(reinterpret_cast<unsigned long*>(data)[0]);
    if (data) XFree(data);
    return active;
}

// The top-level window (the window manager's frame) holding window.
Window TopLevelOf(Display* dpy, Window window) {
    for (;;) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root) return window;
        window = parent;
    }
}

// The innermost window the pointer would be in at (x, y).
Window DeepestWindowAt(Display* dpy, int x, int y) {
    Window from = DefaultRootWindow(dpy), child = None, found = None;
    int cx, cy;
    while (XTranslateCoordinates(dpy, DefaultRootWindow(dpy), from, x, y, &cx, &cy, &child) &&
           child != None) {
        found = from = child;
    }
    return found;
}

// Where the magnifier may be drawn for the pointer at (x, y): its 110 x 134 box 30 pixels
// below the pointer, with a few pixels to spare (it flips only at the screen's edges).
Box LensNear(int x, int y) {
    return Box{x - 4, y + 26, x + 114, y + 168};
}

// The picture shows box as the selection: along the row through its middle the frozen
// pixels inside it and dimmed ones outside, and undimmed down the column through its
// middle, keeping clear of the edges' decorations by margin pixels (above and below lie
// the size label) and of the magnifier's box lens, which follows the pointer.
bool ShowsSelection(const Screen& s, const Screen& frozen, const Box& box, int width, int height,
                    std::string* why, const Box& lens = Box{}) {
    const int margin = 6, my = (box.top + box.bottom) / 2, mx = (box.left + box.right) / 2;
    auto column = [&](int x, int from, int to, bool dimmed) {
        for (int y = std::max(0, from); y < std::min(height, to); ++y) {
            if (Contains(lens, x, y)) continue;
            std::uint32_t expected = dimmed ? Dimmed(frozen.At(x, y)) : frozen.At(x, y);
            if (s.At(x, y) != expected) {
                *why = "column " + std::to_string(x) + " row " + std::to_string(y);
                return false;
            }
        }
        return true;
    };
    return RowShows(s, frozen, my, 0, std::max(0, box.left - margin), true, why, lens) &&
           RowShows(s, frozen, my, box.left + margin, box.right - margin, false, why, lens) &&
           RowShows(s, frozen, my, std::min(width, box.right + margin), width, true, why, lens) &&
           column(mx, box.top + margin, box.bottom - margin, false);
}

class OverlayTest : public testing::Test {
protected:
    explicit OverlayTest(int width = 1280, int height = 800) : desktop(width, height) {}

    // A few server-filled patches, so the frozen picture has colours to dim.
    void PaintDesktop() {
        desktop.CreateColourWindow(150, 120, 500, 300, 0xC08040);
        desktop.CreateColourWindow(420, 260, 400, 300, 0x3070D0);
        desktop.CreateColourWindow(900, 100, 250, 600, 0xF0F0F0);
    }

    void StartOverlay() {
        frozen = std::make_unique<Screen>(desktop.GrabScreen(), desktop.Width());
        run = desktop.Start({{"userID=1"}, {}, ""});
        ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
        ASSERT_TRUE(desktop.WaitForInputGrab());
    }

    // Polls the screen until check holds; the last reason it did not is kept.
    bool WaitForScreen(const std::function<bool(const Screen&, std::string*)>& check,
                       std::string* why, int timeoutMs = 3000) {
        return desktop.WaitFor(
            [&] { return check(Screen(desktop.GrabScreen(), desktop.Width()), why); }, timeoutMs);
    }

    // A drag: press, a few moves, release; the program reads them in their order.
    void Drag(int fromX, int fromY, int toX, int toY) {
        desktop.Press(fromX, fromY, 1);
        for (int step = 1; step <= 3; ++step)
            desktop.MovePointer(fromX + (toX - fromX) * step / 3, fromY + (toY - fromY) * step / 3);
        desktop.Release(1);
    }

    void ExpectEveryPictureDimsOnlyAroundTheWindowUnderThePointer();

    void EndWithEscape() {
        desktop.PressKey("Escape");
        int code = -1;
        EXPECT_TRUE(run.WaitExit(3000, &code));
        EXPECT_EQ(code, 0);
    }

    TestDesktop desktop;
    std::unique_ptr<Screen> frozen;
    Process run;
};

TEST_F(OverlayTest, ADragFixesItsRectangleAndAGripResizesIt) {
    PaintDesktop();
    desktop.MovePointer(40, 40);
    StartOverlay();
    // A drag of 200 x 100 pixels: the selection keeps its last column and row.
    Drag(300, 200, 499, 299);
    std::string why;
    EXPECT_TRUE(WaitForScreen(
        [&](const Screen& s, std::string* why) {
            return RowShows(s, *frozen, 250, 0, 296, true, why) &&
                   RowShows(s, *frozen, 250, 303, 497, false, why) &&
                   RowShows(s, *frozen, 250, 503, 1280, true, why) &&
                   RowShows(s, *frozen, 100, 0, 1280, true, why) &&    // above the label
                   RowShows(s, *frozen, 600, 0, 1280, true, why) &&    // below the logo
                   RowShows(s, *frozen, 205, 303, 497, false, why) &&  // first rows inside
                   RowShows(s, *frozen, 298, 303, 396, false, why) &&  // the middle grip
                   RowShows(s, *frozen, 298, 402, 497, false, why);
        },
        &why))
        << why;
    Screen fixed(desktop.GrabScreen(), desktop.Width());
    EXPECT_EQ(fixed.At(300, 230), kBorder) << "left border line";
    EXPECT_EQ(fixed.At(499, 230), kBorder) << "right border line on the last column";
    EXPECT_EQ(fixed.At(400, 299), kBorder) << "bottom border line on the last row";
    EXPECT_EQ(fixed.At(499, 299), kBorder) << "bottom-right grip";
    EXPECT_EQ(fixed.At(302, 202), kBorder) << "top-left grip, 5 x 5";
    EXPECT_EQ(fixed.At(303, 203), frozen->At(303, 203));
    EXPECT_EQ(fixed.At(302, 178), 0x000000u) << "the size label's box above the selection";

    // The bottom-right grip, dragged 100 right and 50 down.
    Drag(499, 299, 599, 349);
    EXPECT_TRUE(WaitForScreen(
        [&](const Screen& s, std::string* why) {
            return RowShows(s, *frozen, 330, 0, 296, true, why) &&
                   RowShows(s, *frozen, 330, 303, 597, false, why) &&
                   RowShows(s, *frozen, 330, 603, 1280, true, why) &&
                   RowShows(s, *frozen, 346, 303, 597, false, why) &&
                   RowShows(s, *frozen, 395, 0, 560, true, why);  // below the toolbar
        },
        &why))
        << why;
    EXPECT_EQ(Screen(desktop.GrabScreen(), desktop.Width()).At(599, 330), kBorder);
    EndWithEscape();
}

// Every picture the overlay shows on its way to the exact one, read from the very start:
// the frozen pixels inside the window under the pointer, and outside it either the frozen
// pixels (not shown yet) or the dimmed ones, the server's quick first dimming rounding at
// most one step differently. Never the dimming of another selection, nor a picture of
// the overlay's own (black, or an older screen).
void OverlayTest::ExpectEveryPictureDimsOnlyAroundTheWindowUnderThePointer() {
    PaintDesktop();
    const Window patch = desktop.CreateManagedColourWindow(900, 150, 250, 500, 0x40C080);
    const Box box = RootBox(desktop.Dpy(), TopLevelOf(desktop.Dpy(), patch));
    desktop.MovePointer(box.left + 100, box.bottom - 60);
    // What the row compared below shows is drawn by the server (the windows' backgrounds)
    // as soon as they are viewable, or by a compositor once it gets to them: it is read
    // once it shows the first patch and the white one over the window; the frame's edges
    // are left out.
    const int y = box.top + 60, margin = 6;
    ASSERT_TRUE(desktop.WaitFor([&] {
        frozen = std::make_unique<Screen>(desktop.GrabScreen(), desktop.Width());
        return frozen->At(400, y) == 0xC08040 && frozen->At(box.left + 100, y) == 0xF0F0F0;
    }));
    // The row runs through the patch, clear of the label above it and of the magnifier at
    // the pointer.
    auto within1 = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d < -1 || d > 1) return false;
        }
        return true;
    };
    Display* dpy = desktop.Dpy();
    run = desktop.Start({{"userID=1"}, {}, ""});
    int pictures = 0;
    std::string wrong;
    const bool exact = desktop.WaitFor(
        [&] {
            XImage* row = XGetImage(dpy, DefaultRootWindow(dpy), 0, y, unsigned(desktop.Width()),
                                    1, AllPlanes, ZPixmap);
            if (!row) return false;
            bool allExact = true;
            for (int x = 0; x < desktop.Width() && wrong.empty(); ++x) {
                if (std::abs(x - box.left) < margin || std::abs(x - box.right) < margin) continue;
                const std::uint32_t now = std::uint32_t(XGetPixel(row, x, 0)) & 0xFFFFFF;
                const std::uint32_t was = frozen->At(x, y);
                const bool inside = x > box.left && x < box.right;
                const std::uint32_t exactly = inside ? was : Dimmed(was);
                allExact = allExact && now == exactly;
                if (inside ? now != was : now != was && !within1(now, exactly)) {
                    char text[120];
                    std::snprintf(text, sizeof text, "picture %d: (%d, %d) is %06x, was %06x",
                                  pictures, x, y, now, was);
                    wrong = text;
                }
            }
            XDestroyImage(row);
            ++pictures;
            return allExact || !wrong.empty();
        },
        5000);
    EXPECT_TRUE(exact && wrong.empty()) << wrong;
    EndWithEscape();
}

TEST_F(OverlayTest, FromItsFirstPictureOnTheOverlayDimsOnlyAroundTheWindowUnderThePointer) {
    ExpectEveryPictureDimsOnlyAroundTheWindowUnderThePointer();
}

// A compositor shows the overlay only from a picture in the overlay's own pixmap: the
// server's copy of the screen at the map, dimmed, and then the exact frame.
TEST_F(OverlayTest, UnderACompositorTooEveryPictureDimsOnlyAroundTheWindowUnderThePointer) {
    Process picom = desktop.StartCompositor();
    // Its first picture covers the screen, the desktop's background grey where the bare
    // server shows black.
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.GrabScreen()[0] != 0; }));
    ExpectEveryPictureDimsOnlyAroundTheWindowUnderThePointer();
    desktop.StopCompositor(picom);
}

TEST_F(OverlayTest, TheMagnifierAppearsBesideThePointerAndFollowsIt) {
    // Small patches under the pointer fill the lens with their colour.
    desktop.CreateColourWindow(290, 190, 20, 20, 0xFF0000);
    desktop.CreateColourWindow(790, 490, 20, 20, 0x00FF00);
    desktop.CreateColourWindow(1240, 770, 20, 20, 0xFF00FF);
    desktop.MovePointer(300, 200);
    StartOverlay();
    // Lens pixel (40, 40) of the box at (x + 5, y), the box 30 pixels below the pointer.
    std::string why;
    auto lensShows = [&](int x, int y, std::uint32_t rgb) {
        return [=](const Screen& s, std::string* why) {
            if (s.At(x, y) == rgb) return true;
            *why = "lens pixel is " + std::to_string(s.At(x, y));
            return false;
        };
    };
    EXPECT_TRUE(WaitForScreen(lensShows(345, 270, 0xFF0000), &why)) << why;
    desktop.MovePointer(800, 500);
    EXPECT_TRUE(WaitForScreen(lensShows(845, 570, 0x00FF00), &why)) << why;
    EXPECT_NE(Screen(desktop.GrabScreen(), desktop.Width()).At(345, 270), 0xFF0000u)
        << "the old place was repainted";
    // Near the bottom-right corner it flips above and left of the pointer.
    desktop.MovePointer(1250, 780);
    EXPECT_TRUE(WaitForScreen(lensShows(1140 + 5 + 40, 616 + 40, 0xFF00FF), &why)) << why;
    EndWithEscape();
}

TEST_F(OverlayTest, TheOverlayKeepsShowingTheFrozenPictureWhileTheScreenBelowChanges) {
    Window patch = desktop.CreateColourWindow(200, 200, 300, 200, 0x20C020);
    desktop.MovePointer(40, 40);
    StartOverlay();
    std::string why;
    // A drag fixes a selection over the patch.
    Drag(150, 150, 550, 450);
    auto shown = [&](const Screen& s, std::string* why) {
        return RowShows(s, *frozen, 300, 0, 140, true, why) &&
               RowShows(s, *frozen, 300, 160, 540, false, why);
    };
    ASSERT_TRUE(WaitForScreen(shown, &why)) << why;
    desktop.SetColour(patch, 0xC02020);
    Window passing = desktop.CreateColourWindow(100, 100, 600, 400, 0xFFFF00);
    XUnmapWindow(desktop.Dpy(), passing);
    EXPECT_TRUE(WaitForScreen(shown, &why)) << why;
    EndWithEscape();
}

TEST_F(OverlayTest, HoveringATitleBarSelectsTheWholeWindowWithItsFrameAndAClickFixesIt) {
    // Terminals that print nothing (no shell prompt arriving late): a blank page and the
    // cursor at the top-left.
    Process left = desktop.StartCommand(
        {"xterm", "-geometry", "60x15+300+200", "-title", "left-term", "-e", "cat"});
    Process right = desktop.StartCommand(
        {"xterm", "-geometry", "50x12+760+360", "-title", "right-term", "-e", "cat"});
    const Window rightClient = WaitForNamed(desktop, "right-term");
    ASSERT_NE(rightClient, None) << right.Stderr();
    Window client = WaitForNamed(desktop, "left-term");
    ASSERT_NE(client, None) << left.Stderr();
    const Box frame = RootBox(desktop.Dpy(), TopLevelOf(desktop.Dpy(), client));
    const Box inside = RootBox(desktop.Dpy(), client);
    // Both drawn (the cursor's corner inside the 2-pixel border), the focus settled on
    // one of them and the title bars drawn for it (the same in two reads).
    std::vector<std::uint32_t> last;
    ASSERT_TRUE(desktop.WaitFor([&] {
        std::vector<std::uint32_t> pixels = desktop.GrabScreen();
        const Screen s(pixels, desktop.Width());
        const Box other = RootBox(desktop.Dpy(), rightClient);
        const Window active = ActiveWindow(desktop.Dpy());
        const bool same = pixels == last;
        last = std::move(pixels);
        return same && s.At(inside.left + 2, inside.top + 2) == 0 &&
               s.At(other.left + 2, other.top + 2) == 0 &&
               (active == client || active == rightClient);
    })) << "both terminals drawn";
    ASSERT_LT(frame.top, inside.top) << "openbox gave the xterm a title bar";
    desktop.MovePointer(40, 40);
    StartOverlay();
    const int px = frame.left + 60, py = (frame.top + inside.top) / 2;
    desktop.MovePointer(px, py);
    std::string why;
    // The magnifier is drawn by the overlay's tick: left out, whether it is there yet or not.
    auto selected = [&](const Screen& s, std::string* why) {
        return ShowsSelection(s, *frozen, frame, desktop.Width(), desktop.Height(), why,
                              LensNear(px, py));
    };
    EXPECT_TRUE(WaitForScreen(selected, &why)) << why;
    desktop.Click(px, py, 1);
    // Fixed: the frame shown while following windows gives way to the thin border.
    EXPECT_TRUE(WaitForScreen(
        [&](const Screen& s, std::string* why) {
            const int y = (frame.top + frame.bottom) / 2 + 20;
            return selected(s, why) && s.At(frame.left, y) == kBorder &&
                   s.At(frame.left + 1, y) == frozen->At(frame.left + 1, y) &&
                   s.At(frame.left - 1, y) == Dimmed(frozen->At(frame.left - 1, y));
        },
        &why))
        << why;
    EndWithEscape();
}

TEST_F(OverlayTest, HoveringAKeyOfTheCalculatorSelectsThatKey) {
    Process calculator = desktop.StartCommand({"xcalc", "-geometry", "+500+150"});
    Window calc = WaitForNamed(desktop, "Calculator");
    ASSERT_NE(calc, None) << calculator.Stderr();
    const Box window = RootBox(desktop.Dpy(), calc);
    // A key in the lower part of the keypad, and the X window that is that key.
    const int px = window.left + (window.right - window.left) / 2;
    const int py = window.bottom - 40;
    Window keyWindow = DeepestWindowAt(desktop.Dpy(), px, py);
    ASSERT_NE(keyWindow, calc);
    const Box key = RootBox(desktop.Dpy(), keyWindow);
    ASSERT_LT(key.right - key.left, 80) << "a single key";
    ASSERT_TRUE(desktop.WaitFor([&] {
        const Screen s(desktop.GrabScreen(), desktop.Width());
        for (int y = key.top; y < key.bottom; ++y)
            for (int x = key.left + 2; x < key.right - 2; ++x)
                if (s.At(x, y) == 0) return true;
        return false;
    })) << "the key's label is drawn";
    desktop.MovePointer(40, 40);
    StartOverlay();
    desktop.MovePointer(px, py);
    std::string why;
    EXPECT_TRUE(WaitForScreen(
        [&](const Screen& s, std::string* why) {
            return ShowsSelection(s, *frozen, key, desktop.Width(), desktop.Height(), why,
                                  LensNear(px, py));
        },
        &why))
        << why;
    EndWithEscape();
}

TEST_F(OverlayTest, EveryTickRecomposesInPartsExactlyWhatAFullCompositionShows) {
    PaintDesktop();
    desktop.MovePointer(640, 400);
    EXPECT_EQ(desktop.RunCommand({OVERLAY_PROBE_BINARY}), 0)
        << "see " << desktop.TempDir() << "/command.stderr";
}

class TwoMonitorOverlayTest : public OverlayTest {
protected:
    TwoMonitorOverlayTest() : OverlayTest(2560, 800) {
        desktop.RunCommand({"xrandr", "--setmonitor", "LEFT", "1280/338x800/211+0+0", "screen"});
        desktop.RunCommand({"xrandr", "--setmonitor", "RIGHT", "1280/338x800/211+1280+0", "none"});
    }
};

TEST_F(TwoMonitorOverlayTest, MagnifierAndLabelStayOnTheMonitorOfThePointer) {
    desktop.CreateColourWindow(1260, 290, 20, 20, 0xFF0000);
    desktop.MovePointer(1270, 300);
    StartOverlay();
    std::string why;
    // At the left monitor's right edge the magnifier flips left, though the overlay
    // goes on to the right.
    EXPECT_TRUE(WaitForScreen(
        [&](const Screen& s, std::string* why) {
            if (s.At(1270 - 110 + 5 + 40, 330 + 40) == 0xFF0000) return true;
            *why = "no lens left of the pointer";
            return false;
        },
        &why))
        << why;
    // A selection ending 20 pixels before the monitor's edge: its label is right-aligned
    // to it instead of reaching across to the other monitor.
    Drag(1200, 300, 1260, 400);
    EXPECT_TRUE(WaitForScreen(
        [&](const Screen& s, std::string* why) {
            if (s.At(1172, 272) == 0 && s.At(1262, 272) == Dimmed(frozen->At(1262, 272)) &&
                s.At(1285, 272) == Dimmed(frozen->At(1285, 272)))
                return true;
            *why = "label not right-aligned on the left monitor";
            return false;
        },
        &why))
        << why;
    EndWithEscape();
}

}  // namespace
}  // namespace e2e
