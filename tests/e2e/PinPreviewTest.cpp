// Pinned previews as a user meets them: the finished selection stays on the desktop where
// it was captured, exactly as it looked with its annotations, above other windows, with a
// glow around it; it moves when dragged, its menu copies, saves and hides the shadow, a
// second capture keeps it, and closing one ends the program with the copy still on the
// clipboard. Most tests pin through tessel_pin_demo (the real host beside a small driver
// that drags out and annotates exact selections); the last one uses the real program and
// its toolbar button.
#include <X11/Xatom.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ClipboardProbe.h"
#include "DemoRoundTrip.h"
#include "TestDesktop.h"
#include "WindowDrag.h"
#include "annotation/ShotToolList.h"
#include "annotation/ShotTool_Image.h"

namespace e2e {
namespace {

constexpr long kPinDemoPin = 0x0400 + 310;
constexpr char kDriverTitle[] = "Tessel pin demo";
constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr char kPreviewTitle[] = "Lumora - Preview";
constexpr char kMenuTitle[] = "菜单";
constexpr char kToastTitle[] = "提示";
constexpr int kShadow = 7;  // at a scale of 1.0
constexpr int kRowHeight = 30;

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A picture the demo wrote: BGRA rows.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
    std::uint32_t Rgb(int x, int y) const {
        const std::uint8_t* p = &bgra[(std::size_t(y) * width + x) * 4];
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};

Picture ReadRaw(const std::string& path) {
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    int size[2] = {0, 0};
    in.read(reinterpret_cast<char*>(size), sizeof size);
    picture.width = size[0];
    picture.height = size[1];
    picture.bgra.resize(std::size_t(size[0]) * size[1] * 4);
    in.read(reinterpret_cast<char*>(picture.bgra.data()), std::streamsize(picture.bgra.size()));
    return picture;
}

struct Sel {
    int left, top, right, bottom;  // inclusive
};

class PinPreview : public testing::Test {
protected:
    // A wallpaper of coloured blocks, so that a picture shifted by a pixel shows; below
    // every window, as a desktop's is. Returns once the screen shows it (a compositor
    // paints it in its next frame).
    void PaintDesktop() {
        Display* dpy = desktop.Dpy();
        Window root = DefaultRootWindow(dpy);
        const int depth = DefaultDepth(dpy, DefaultScreen(dpy));
        Pixmap wallpaper = XCreatePixmap(dpy, root, unsigned(desktop.Width()),
                                         unsigned(desktop.Height()), unsigned(depth));
        GC gc = XCreateGC(dpy, wallpaper, 0, nullptr);
        XSetForeground(dpy, gc, 0x606060);
        XFillRectangle(dpy, wallpaper, gc, 0, 0, unsigned(desktop.Width()),
                       unsigned(desktop.Height()));
        std::vector<std::uint32_t> shown(std::size_t(desktop.Width()) * desktop.Height(), 0x606060);
        const unsigned long colours[] = {0xC03030, 0x30A040, 0x3050D0, 0xE0C020,
                                         0x808080, 0x20B0B0, 0xA040A0, 0xF0F0F0};
        for (int i = 0; i < 8; ++i) {
            const int left = 100 + (i % 4) * 130 + (i / 4) * 17, top = 100 + (i / 4) * 140;
            XSetForeground(dpy, gc, colours[i]);
            XFillRectangle(dpy, wallpaper, gc, left, top, 130, 140);
            for (int y = top; y < top + 140; ++y)
                for (int x = left; x < left + 130; ++x)
                    shown[std::size_t(y) * desktop.Width() + x] = std::uint32_t(colours[i]);
        }
        XSetWindowBackgroundPixmap(dpy, root, wallpaper);
        XClearWindow(dpy, root);
        // A compositor paints the wallpaper the desktop names here; the pixmap stays.
        for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"})
            XChangeProperty(dpy, root, XInternAtom(dpy, name, False), XA_PIXMAP, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&wallpaper), 1);
        XFreeGC(dpy, gc);
        XSync(dpy, False);
        ASSERT_TRUE(desktop.WaitFor([&] { return desktop.GrabScreen() == shown; }));
    }
    void StartDemo(const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = {"env", "XDG_CONFIG_HOME=" + desktop.TempDir() + "/config"};
        argv.insert(argv.end(), env.begin(), env.end());
        argv.insert(argv.end(), {PIN_DEMO_BINARY, desktop.TempDir()});
        demo = desktop.StartCommand(argv);
        ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None) << demo.Stderr();
        driver = desktop.FindWindowTitled(kDriverTitle);
        ASSERT_NE(driver, None) << demo.Stderr();
    }
    // Pins sel on the overlay showing now; waits for the demo to report it.
    void Pin(const Sel& sel, int n) {
        desktop.SendProgramMessage(driver, kPinDemoPin, sel.left | sel.top << 16,
                                   sel.right | sel.bottom << 16);
        const std::string line = "pinned " + std::to_string(n) + " ";
        ASSERT_TRUE(desktop.WaitFor([&] { return demo.Stderr().find(line) != std::string::npos; }))
            << demo.Stderr();
    }
    // Everything sent to the demo so far has been handled: what it has not done by now,
    // it does not do.
    void RoundTrip() { ASSERT_TRUE(marker.RoundTrip()) << demo.Stderr(); }
    Window Preview() { return desktop.WaitForClientTitled(kPreviewTitle); }
    std::vector<Window> Previews() {
        std::vector<Window> found;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(desktop.Dpy(), DefaultRootWindow(desktop.Dpy()), &root, &parent, &children,
                   &count);
        for (unsigned i = 0; i < count; ++i) {
            Window w = ClientOf(children[i]);
            if (w != None && TitleOf(w) == kPreviewTitle && desktop.IsShown(w)) found.push_back(w);
        }
        if (children) XFree(children);
        return found;
    }
    Window ClientOf(Window top) {
        if (TitleOf(top) == kPreviewTitle) return top;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = None;
        if (XQueryTree(desktop.Dpy(), top, &root, &parent, &children, &count))
            for (unsigned i = 0; i < count && found == None; ++i)
                if (TitleOf(children[i]) == kPreviewTitle) found = children[i];
        if (children) XFree(children);
        return found;
    }
    std::string TitleOf(Window window) { return desktop.TitleOf(window); }
    Window Focused() {
        Window focus = None;
        int revert;
        XGetInputFocus(desktop.Dpy(), &focus, &revert);
        return focus;
    }
    // The first pixel of picture that the screen at (x, y) does not show; empty when all do.
    std::string Mismatch(const std::vector<std::uint32_t>& screen, const Picture& picture, int x,
                         int y) {
        for (int py = 0; py < picture.height; ++py)
            for (int px = 0; px < picture.width; ++px) {
                const std::uint32_t shown = screen[std::size_t(y + py) * desktop.Width() + x + px];
                if (shown != picture.Rgb(px, py)) {
                    char text[128];
                    std::snprintf(text, sizeof text, "(%d, %d): screen %06x, picture %06x", px, py,
                                  shown, picture.Rgb(px, py));
                    return text;
                }
            }
        return {};
    }
    std::uint32_t At(const std::vector<std::uint32_t>& screen, int x, int y) {
        return screen[std::size_t(y) * desktop.Width() + x];
    }
    // How far (x, y) looks from what the bare desktop showed there: the glow tints it.
    bool Tinted(const std::vector<std::uint32_t>& screen, const std::vector<std::uint32_t>& bare,
                int x, int y) {
        return At(screen, x, y) != At(bare, x, y);
    }
    // Drags with the left button from (x, y) by (dx, dy) in small steps, on the overlay
    // (which reads them in their order).
    void Drag(int x, int y, int dx, int dy) {
        desktop.Press(x, y, 1);
        for (int step = 1; step <= 8; ++step)
            desktop.MovePointer(x + step * dx / 8, y + step * dy / 8);
        desktop.Release(1);
    }
    // Drags the preview by its body from (x, y) by (dx, dy), from its place at.
    bool DragPreview(Window preview, POINT at, int x, int y, int dx, int dy) {
        return DragWindow(desktop, preview, POINT{x, y}, POINT{x + dx, y + dy},
                          POINT{at.x + dx, at.y + dy});
    }
    // The screen once it shows picture at (x, y) and check (if any) holds for it.
    std::vector<std::uint32_t> WaitForPicture(
        const Picture& picture, int x, int y,
        const std::function<bool(const std::vector<std::uint32_t>&)>& check = {}) {
        std::vector<std::uint32_t> screen;
        EXPECT_TRUE(desktop.WaitFor([&] {
            screen = desktop.GrabScreen();
            return Mismatch(screen, picture, x, y).empty() && (!check || check(screen));
        })) << Mismatch(screen, picture, x, y);
        return screen;
    }
    // Opens the preview's menu at (x, y) and chooses row index.
    void ChooseFromMenu(int x, int y, int index) {
        desktop.MovePointer(x, y);
        desktop.Click(x, y, 3);
        ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kMenuTitle); }));
        Window menu = desktop.WaitForClientTitled(kMenuTitle);
        const POINT at = desktop.RootPosition(menu);
        const int rowX = at.x + kShadow + 60, rowY = at.y + kShadow + index * kRowHeight + 15;
        desktop.MovePointer(rowX - 20, rowY);
        desktop.MovePointer(rowX, rowY);
        Screenshot("pin-menu.png");
        desktop.Click(rowX, rowY, 1);
    }
    bool Shown(const std::string& title) {
        Window w = FindClient(title);
        return w != None && desktop.IsShown(w);
    }
    Window FindClient(const std::string& title) { return desktop.FindClientTitled(title); }
    void Screenshot(const std::string& name) {
        if (const char* folder = std::getenv("TESSEL_E2E_SCREENSHOTS"))
            desktop.RunCommand({"import", "-window", "root", std::string(folder) + "/" + name});
    }

    TestDesktop desktop{1280, 800};
    Process demo;
    Window driver = None;
    DemoRoundTrip marker{desktop, "Tessel pin demo marker"};
};

TEST_F(PinPreview, ThePictureStaysWhereItWasCapturedAndMovesWithItsShadow) {
    Process compositor = desktop.StartCompositor();
    PaintDesktop();
    const std::vector<std::uint32_t> bare = desktop.GrabScreen();
    StartDemo();
    const Sel sel{180, 150, 479, 349};  // 300 x 200, across four blocks
    Pin(sel, 1);
    Window preview = Preview();
    ASSERT_NE(preview, None);
    ASSERT_TRUE(desktop.WaitFor([&] { return !Shown(kOverlayTitle); }));

    const Picture picture = ReadRaw(desktop.TempDir() + "/pin1.raw");
    ASSERT_EQ(picture.width, 300);
    ASSERT_EQ(picture.height, 200);
    POINT at = desktop.RootPosition(preview);
    EXPECT_EQ(at.x, sel.left);
    EXPECT_EQ(at.y, sel.top);
    // The compositor's frame with the preview and its glow.
    std::vector<std::uint32_t> screen =
        WaitForPicture(picture, sel.left, sel.top, [&](const std::vector<std::uint32_t>& s) {
            return Tinted(s, bare, sel.left - 2, 250) && Tinted(s, bare, sel.right + 2, 250) &&
                   Tinted(s, bare, 300, sel.top - 2) && Tinted(s, bare, 300, sel.bottom + 2);
        });
    Screenshot("pin-preview.png");
    // The picture is the desktop as it was, with the annotations drawn over it: the
    // part the annotations leave alone equals the bare desktop, and they are there.
    int annotated = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const bool drawnOn = x >= 5 && x <= 130 && y >= 5 && y <= 120;
            const bool same = picture.Rgb(x, y) == At(bare, sel.left + x, sel.top + y);
            if (!drawnOn) {
                ASSERT_TRUE(same) << x << ", " << y;
            }
            if (!same) ++annotated;
        }
    EXPECT_GT(annotated, 300);
    // The glow: just outside every side the desktop is tinted, further out it is not.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{sel.left - 2, 250},
                                                        {sel.right + 2, 250},
                                                        {300, sel.top - 2},
                                                        {300, sel.bottom + 2}}) {
        EXPECT_TRUE(Tinted(screen, bare, x, y)) << x << ", " << y;
    }
    EXPECT_FALSE(Tinted(screen, bare, sel.left - kShadow - 3, 250));

    // Dragged by its body, 120 right and 80 down; the shadow follows.
    ASSERT_TRUE(DragPreview(preview, at, 400, 300, 120, 80))
        << desktop.RootPosition(preview).x << ", " << desktop.RootPosition(preview).y;
    screen = WaitForPicture(
        picture, sel.left + 120, sel.top + 80, [&](const std::vector<std::uint32_t>& s) {
            return Tinted(s, bare, sel.left + 120 - 2, 330) && !Tinted(s, bare, sel.left - 2, 250);
        });
    Screenshot("pin-preview-moved.png");
    EXPECT_TRUE(Tinted(screen, bare, sel.left + 120 - 2, 330));
    EXPECT_TRUE(Tinted(screen, bare, 400, sel.bottom + 80 + 2));
    EXPECT_FALSE(Tinted(screen, bare, sel.left - 2, 250)) << "the glow left its old place";

    // "Hide Shadow", a move, "Show Shadow": the new shadow is around the new place.
    const int x0 = sel.left + 120, y0 = sel.top + 80;
    ChooseFromMenu(x0 + 200, y0 + 150, 3);
    ASSERT_TRUE(desktop.WaitFor([&] {
        const std::vector<std::uint32_t> now = desktop.GrabScreen();
        return !Tinted(now, bare, x0 - 2, y0 + 100) && !Tinted(now, bare, x0 + 100, y0 - 2);
    })) << "the shadow went";
    ASSERT_TRUE(DragPreview(preview, POINT{x0, y0}, x0 + 150, y0 + 100, -90, 60));
    const int x1 = x0 - 90, y1 = y0 + 60;
    // Without its shadow (gone with the command, nothing left to follow) at the new place.
    screen = WaitForPicture(picture, x1, y1);
    EXPECT_FALSE(Tinted(screen, bare, x1 - 2, y1 + 100));
    ChooseFromMenu(x1 + 200, y1 + 150, 3);
    ASSERT_TRUE(desktop.WaitFor([&] {
        const std::vector<std::uint32_t> now = desktop.GrabScreen();
        return Tinted(now, bare, x1 - 2, y1 + 100) && Tinted(now, bare, x1 + 100, y1 - 2) &&
               Tinted(now, bare, x1 + 302, y1 + 100) && Tinted(now, bare, x1 + 100, y1 + 202);
    })) << "the shadow came back around the preview";
    screen = WaitForPicture(picture, x1, y1);
    Screenshot("pin-shadow-back.png");
    EXPECT_FALSE(Tinted(screen, bare, x1 - kShadow - 3, y1 + 100));
}

TEST_F(PinPreview, CopyShowsTheNoteASecondCaptureKeepsThePreviewAndClosingOneEndsTheProgram) {
    PaintDesktop();
    StartDemo();
    const Sel first{100, 100, 399, 299};
    Pin(first, 1);
    Window preview = Preview();
    ASSERT_NE(preview, None);
    EXPECT_EQ(Previews().size(), 1u);
    RoundTrip();
    ASSERT_TRUE(desktop.SyncWithWindowManager());  // and what the demo asked of it meanwhile
    EXPECT_NE(Focused(), preview) << "shown without taking the focus";
    // The program's icon for the taskbar and the window switcher, 64 pixels first.
    {
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(desktop.Dpy(), preview,
                                     XInternAtom(desktop.Dpy(), "_NET_WM_ICON", False), 0, 2, False,
                                     XA_CARDINAL, &type, &format, &count, &after, &data),
                  Success);
        ASSERT_EQ(count, 2u);
        EXPECT_EQ(reinterpret_cast<long*>(data)[0], 64);
        EXPECT_EQ(reinterpret_cast<long*>(data)[1], 64);
        XFree(data);
        EXPECT_GT(after, 64u * 64u) << "the pixels follow";
    }

    desktop.Click(250, 200, 1);  // the last click went to the preview
    RoundTrip();
    ASSERT_TRUE(desktop.SyncWithWindowManager());
    const Window focusBefore = Focused();
    ChooseFromMenu(250, 200, 1);  // "Copy"
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kToastTitle); }));
    const std::int64_t shownAt = NowMs();
    Screenshot("pin-copy-note.png");
    EXPECT_NE(Focused(), FindClient(kToastTitle));
    ASSERT_TRUE(desktop.WaitFor([&] { return !Shown(kToastTitle); }, 4000));
    const std::int64_t shownFor = NowMs() - shownAt;
    EXPECT_GE(shownFor, 1000);
    EXPECT_LE(shownFor, 2500);
    EXPECT_EQ(Focused(), focusBefore);
    const std::string copied = ReadFile(desktop.TempDir() + "/pin1.png");
    ASSERT_GT(copied.size(), 100u);
    EXPECT_TRUE(Paste(desktop, "image/png") == copied);

    // A second start of the program asks this one for a new capture; the preview stays.
    RunOptions secondStart;
    secondStart.args = {"userID=1"};
    Process second = desktop.Start(secondStart);
    EXPECT_TRUE(second.WaitExit(5000));
    ASSERT_TRUE(desktop.WaitFor([&] { return Shown(kOverlayTitle); })) << demo.Stderr();
    Pin(Sel{600, 400, 799, 549}, 2);
    ASSERT_TRUE(desktop.WaitFor([&] { return Previews().size() == 2; })) << Previews().size();
    Screenshot("pin-two-previews.png");

    // Closing the second ends the program, the first preview with it; the copy stays.
    ChooseFromMenu(700, 470, 0);  // "Close"
    int code = -1;
    ASSERT_TRUE(demo.WaitExit(8000, &code)) << demo.Stderr();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Previews().empty());
    EXPECT_TRUE(Paste(desktop, "image/png") == copied);
    EndProcess(ClipboardServer(desktop));
}

// The command line of the process that shows this window (its _NET_WM_PID), arguments
// joined by newlines.
std::string CommandLineOf(TestDesktop& desktop, Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(desktop.Dpy(), window, XInternAtom(desktop.Dpy(), "_NET_WM_PID", False),
                           0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (count == 1) pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    std::string line = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : line)
        if (c == '\0') c = '\n';
    return line;
}

TEST_F(PinPreview, SaveWritesThePngAndTheNextSaveOpensInTheSameFolder) {
    PaintDesktop();
    StartDemo({"TESSELSHOT_FILE_DIALOG=zenity"});
    Pin(Sel{100, 100, 399, 299}, 1);
    ASSERT_NE(Preview(), None);
    const std::string expected = ReadFile(desktop.TempDir() + "/pin1.png");
    const std::string folder = desktop.TempDir() + "/saved";
    std::filesystem::create_directories(folder);
    constexpr char kDialogTitle[] = "Select the path to save *.png file";

    ChooseFromMenu(250, 200, 2);  // "Save"
    Window dialog = desktop.WaitForClientTitled(kDialogTitle, 10000);
    ASSERT_NE(dialog, None) << demo.Stderr();
    // The first save starts in a folder of the user's (the pictures folder, else home).
    EXPECT_NE(CommandLineOf(desktop, dialog).find("\n--filename=/"), std::string::npos)
        << CommandLineOf(desktop, dialog);
    EXPECT_NE(CommandLineOf(desktop, dialog).find("/OrvaneShot"), std::string::npos)
        << CommandLineOf(desktop, dialog);
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(dialog); }))
        << "the dialog takes the keyboard";
    desktop.RunCommand({"xdotool", "key", "ctrl+a"});
    desktop.RunCommand({"xdotool", "type", "--delay", "5", folder + "/picture.PNG"});
    desktop.RunCommand({"xdotool", "key", "Return"});
    ASSERT_TRUE(
        desktop.WaitFor([&] { return ReadFile(folder + "/picture.PNG") == expected; }, 8000))
        << "the file holds the picture as the program encodes it";
    EXPECT_FALSE(std::filesystem::exists(folder + "/picture.PNG.png"));

    ChooseFromMenu(250, 200, 2);
    ASSERT_TRUE(desktop.WaitFor(
        [&] {
            dialog = FindClient(kDialogTitle);
            return dialog != None && desktop.IsShown(dialog) &&
                   CommandLineOf(desktop, dialog).find("\n--filename=" + folder + "/OrvaneShot") !=
                       std::string::npos;
        },
        10000))
        << "the second save opens in the first one's folder";
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(dialog); }));
    desktop.RunCommand({"xdotool", "key", "ctrl+a"});
    desktop.RunCommand({"xdotool", "type", "--delay", "5", "second"});
    desktop.RunCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(
        desktop.WaitFor([&] { return ReadFile(folder + "/second.png") == expected; }, 8000));
    EXPECT_TRUE(Shown(kPreviewTitle)) << "saving keeps the preview";
}

TEST_F(PinPreview, EndedFromOutsideTheProgramStillLeavesItsCopyOnTheClipboard) {
    PaintDesktop();
    StartDemo();
    Pin(Sel{100, 100, 299, 249}, 1);
    ASSERT_NE(Preview(), None);
    ChooseFromMenu(200, 170, 1);  // "Copy"
    const std::string copied = ReadFile(desktop.TempDir() + "/pin1.png");
    ASSERT_TRUE(desktop.WaitFor([&] { return Paste(desktop, "image/png") == copied; }));
    // As the session ends.
    kill(demo.Pid(), SIGTERM);
    int code = -1;
    ASSERT_TRUE(demo.WaitExit(8000, &code)) << demo.Stderr();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Paste(desktop, "image/png") == copied);
    EndProcess(ClipboardServer(desktop));
}

// The real program, pinned from its toolbar: the selection (100, 100)-(699, 499) with an
// arrow drawn on it; the toolbar lies 3 pixels below the selection, right-aligned, with
// buttons 31 pixels apart ("Screenshot preview" is the tenth).
TEST_F(PinPreview, TheToolbarsPreviewButtonPinsTheSelectionWithItsArrow) {
    PaintDesktop();
    const std::vector<std::uint32_t> bare = desktop.GrabScreen();
    const RECT sel{100, 100, 699, 499};
    const int toolbarLeft = 699 - 409, toolbarTop = 499 + 3, panelTop = toolbarTop + 37;
    auto button = [&](int k) { return POINT{toolbarLeft + 6 + 31 * k + 12, toolbarTop + 17}; };
    auto click = [&](POINT p) { desktop.Click(p.x, p.y, 1); };
    auto waitForPixel = [&](POINT p, std::uint32_t rgb) {
        return desktop.WaitFor([&] { return At(desktop.GrabScreen(), p.x, p.y) == rgb; });
    };
    desktop.MovePointer(20, 20);
    RunOptions start;
    start.args = {"userID=1"};
    demo = desktop.Start(start);
    ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
    ASSERT_TRUE(desktop.WaitForInputGrab());
    Drag(sel.left, sel.top, sel.right - sel.left, sel.bottom - sel.top);
    ASSERT_TRUE(desktop.WaitFor(
        [&] { return At(desktop.GrabScreen(), toolbarLeft + 2, toolbarTop + 2) == 0xFFFFFF; }));
    click(button(2));  // the arrow; its panel shows with the thinnest size lit
    ASSERT_TRUE(waitForPixel(POINT{toolbarLeft + 31 * 2 + 6 + 1, panelTop + 6}, 0x6B6D6E));
    const POINT swatch5{toolbarLeft + 31 * 2 + 103 + 22 * 0, panelTop + 3 + 15};
    click(swatch5);
    click(POINT{toolbarLeft + 31 * 2 + 6 + 27 * 2, panelTop + 6});  // thickest
    ASSERT_TRUE(waitForPixel(swatch5, 0xFF9436)) << "swatch 5 chosen";
    Drag(150, 150, 300, 150);
    click(button(9));  // "Screenshot preview"
    Window preview = Preview();
    ASSERT_NE(preview, None);
    ASSERT_TRUE(desktop.WaitFor([&] { return !Shown(kOverlayTitle); }));
    const POINT at = desktop.RootPosition(preview);
    EXPECT_EQ(at.x, sel.left);
    EXPECT_EQ(at.y, sel.top);

    // The arrow's own layer, as the tool makes it for the same drag, over the desktop.
    CShotToolList list;
    list.m_nKind = TOOL_ARROW;
    list.BeginTool(::POINT{150, 150}, sel, 5, 2);
    list.DragTo(450, 300);
    list.FinishTool(450, 300);
    ASSERT_EQ(list.m_tools.size(), 1u);
    const auto& tool = static_cast<const ShotTool_Image&>(*list.m_tools[0]);
    const CImage& layer = *tool.m_pLayer;
    std::vector<std::uint32_t> expected = bare;
    for (int y = 0; y < layer.GetHeight(); ++y)
        for (int x = 0; x < layer.GetWidth(); ++x) {
            const int sx = tool.m_ptLayer.x + x, sy = tool.m_ptLayer.y + y;
            if (sx < sel.left || sy < sel.top || sx > sel.right || sy > sel.bottom) continue;
            const BYTE* p = layer.GetPixelAddress(x, y);
            std::uint32_t& e = expected[std::size_t(sy) * desktop.Width() + sx];
            std::uint32_t v = 0;
            for (int c = 0; c < 3; ++c) {
                const unsigned under = (e >> (8 * c)) & 0xFF;
                v |= std::min(255u, p[c] + under * (255u - p[3]) / 255u) << (8 * c);
            }
            e = v;
        }
    std::string why;
    EXPECT_TRUE(desktop.WaitFor([&] {
        const std::vector<std::uint32_t> screen = desktop.GrabScreen();
        for (int y = sel.top; y <= sel.bottom; ++y)
            for (int x = sel.left; x <= sel.right; ++x)
                if (At(screen, x, y) != expected[std::size_t(y) * desktop.Width() + x]) {
                    why = std::to_string(x) + ", " + std::to_string(y);
                    return false;
                }
        return true;
    })) << "first difference at "
        << why;
    Screenshot("pin-from-toolbar.png");

    ChooseFromMenu(600, 450, 0);  // "Close"
    EXPECT_TRUE(demo.WaitExit(8000)) << "closing the preview ends the program";
}

}  // namespace
}  // namespace e2e
