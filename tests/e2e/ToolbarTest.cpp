// The toolbar and the drawing tools as a user meets them: a fixed selection, a tool and a
// colour chosen from the toolbar and its panel, shapes dragged out and undone, a tooltip
// under a hovered button, and the choices remembered by the next run. Pixels are read
// back from the X server and compared with the layers the tools make for the same points.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ClipboardProbe.h"
#include "TestDesktop.h"
#include "annotation/ShotToolList.h"
#include "annotation/ShotTool_Image.h"
#include "ui/PngDecode.h"

// After gtest, which Xlib's None macro would break.
#include <X11/extensions/XTest.h>

namespace e2e {
namespace {

constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr std::uint32_t kBackground = 0x5A8CB4;
// The selection dragged out, last column and row inclusive, and where the toolbar lies
// beside it at scale 1: 409 pixels wide, right-aligned with it, 3 pixels below.
const RECT kSel{100, 100, 699, 499};
constexpr int kToolbarLeft = 699 - 409, kToolbarTop = 499 + 3;

// Centre of toolbar button k (0 rectangle ... 12 completion).
e2e::POINT Button(int k) {
    return {kToolbarLeft + 6 + 31 * k + 12, kToolbarTop + 5 + 12};
}
// Top-left corner of panel k's level button or swatch.
constexpr int kPanelTop = kToolbarTop + 35 + 2;
e2e::POINT Level(int panel, int level) {
    return {kToolbarLeft + 31 * panel + 6 + 27 * level, kPanelTop + 6};
}
e2e::POINT Swatch(int panel, int index) {
    return {kToolbarLeft + 31 * panel + 103 + 22 * (index % 5), kPanelTop + 3 + 15 * (index / 5)};
}

class ToolbarTest : public testing::Test {
protected:
    ToolbarTest() : desktop(1280, 800) {}

    std::string SettingsPath() const {
        return desktop.TempDir() + "/config/tesselshot/WndConfig_Shot.ini";
    }

    // The program on a plain desktop, with the selection dragged out.
    void StartAndSelect() {
        desktop.MovePointer(20, 20);
        run = desktop.Start({{"userID=1"}, {}, ""});
        ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
        ASSERT_TRUE(desktop.WaitForInputGrab());
        Drag({kSel.left, kSel.top}, {kSel.right, kSel.bottom});
        // The toolbar shows once the selection is fixed: its white strip.
        ASSERT_TRUE(WaitForPixel(kToolbarLeft + 2, kToolbarTop + 2, 0xFFFFFF));
    }

    void Click(e2e::POINT p) { desktop.Click(p.x, p.y, 1); }

    // Press, a few moves, release: the program reads them in their order.
    void Drag(e2e::POINT from, e2e::POINT to) {
        desktop.Press(from.x, from.y, 1);
        for (int step = 1; step <= 4; ++step)
            desktop.MovePointer(from.x + (to.x - from.x) * step / 4,
                                from.y + (to.y - from.y) * step / 4);
        desktop.Release(1);
    }

    std::uint32_t PixelAt(int x, int y) {
        return desktop.GrabScreen()[std::size_t(y) * desktop.Width() + x];
    }

    bool WaitForPixel(int x, int y, std::uint32_t rgb, int timeoutMs = 3000) {
        return desktop.WaitFor([&] { return PixelAt(x, y) == rgb; }, timeoutMs);
    }

    // The layer the tool of kind makes for a drag from `from` to `to` with the given swatch
    // and level, laid over the plain background; empty when the screen shows it exactly,
    // else the first pixel that differs.
    std::string CompareWithTool(int kind, int swatch, int level, e2e::POINT from, e2e::POINT to) {
        CShotToolList list;
        list.m_nKind = kind;
        list.BeginTool(::POINT{from.x, from.y}, kSel, swatch, level);
        list.DragTo(to.x, to.y);
        list.FinishTool(to.x, to.y);
        if (list.m_tools.size() != 1) return "the tool filed nothing";
        const auto& tool = static_cast<const ShotTool_Image&>(*list.m_tools[0]);
        const CImage& layer = *tool.m_pLayer;
        std::string why;
        desktop.WaitFor(
            [&] {
                const std::vector<std::uint32_t> screen = desktop.GrabScreen();
                for (int y = 0; y < layer.GetHeight(); ++y)
                    for (int x = 0; x < layer.GetWidth(); ++x) {
                        const BYTE* p = layer.GetPixelAddress(x, y);
                        std::uint32_t expected = 0;
                        for (int c = 0; c < 3; ++c) {
                            const unsigned under = (kBackground >> (8 * c)) & 0xFF;
                            const unsigned v = std::min(255u, p[c] + under * (255u - p[3]) / 255u);
                            expected |= v << (8 * c);
                        }
                        const int sx = tool.m_ptLayer.x + x, sy = tool.m_ptLayer.y + y;
                        const std::uint32_t actual = screen[std::size_t(sy) * desktop.Width() + sx];
                        if (actual != expected) {
                            char text[120];
                            std::snprintf(text, sizeof text, "(%d, %d) is %06x, not %06x", sx, sy,
                                          actual, expected);
                            why = text;
                            return false;
                        }
                    }
                why.clear();
                return true;
            },
            3000);
        return why;
    }

    // Every pixel of the box shows the plain background.
    bool ShowsBackground(const RECT& box) {
        return desktop.WaitFor([&] {
            const std::vector<std::uint32_t> screen = desktop.GrabScreen();
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x)
                    if (screen[std::size_t(y) * desktop.Width() + x] != kBackground) return false;
            return true;
        });
    }

    void EndWithEscape() {
        desktop.PressKey("Escape");
        EXPECT_TRUE(run.WaitExit(3000));
    }

    TestDesktop desktop;
    Process run;
};

// A swatch's chosen frame (orange ring, white ring) and a level's lit frame.
constexpr std::uint32_t kChosenRing = 0xFF9436, kLevelLit = 0x6B6D6E, kPanelColour = 0xD7DEE5;

TEST_F(ToolbarTest, ChosenToolDrawsWhereDraggedAndUndoRemovesIt) {
    desktop.CreateColourWindow(0, 0, 1280, 800, kBackground);
    StartAndSelect();

    // The arrow, swatch 5 (green) and the thickest size.
    Click(Button(2));
    ASSERT_TRUE(WaitForPixel(Level(2, 0).x + 1, Level(2, 0).y, kLevelLit));
    Click(Swatch(2, 5));
    Click(Level(2, 2));
    ASSERT_TRUE(WaitForPixel(Swatch(2, 5).x, Swatch(2, 5).y, kChosenRing));
    Drag({150, 150}, {450, 300});
    EXPECT_EQ(CompareWithTool(TOOL_ARROW, 5, 2, {150, 150}, {450, 300}), "");

    Click(Button(6));  // undo
    EXPECT_TRUE(ShowsBackground(RECT{150, 140, 460, 310}));

    Click(Button(0));  // the rectangle, in its own panel's default red, thinnest
    Drag({200, 320}, {400, 460});
    EXPECT_EQ(CompareWithTool(TOOL_RECTANGLE, 0, 0, {200, 320}, {400, 460}), "");
    Click(Button(1));  // the ellipse
    Drag({450, 150}, {650, 300});
    EXPECT_EQ(CompareWithTool(TOOL_ELLIPSE, 0, 0, {450, 150}, {650, 300}), "");
    EndWithEscape();
}

TEST_F(ToolbarTest, HoveredButtonShowsItsTooltip) {
    desktop.CreateColourWindow(0, 0, 1280, 800, kBackground);
    StartAndSelect();
    const e2e::POINT save = Button(10);
    // The tooltip's light box, 23 pixels under the button's centre.
    const int tipY = save.y + 23;
    EXPECT_NE(PixelAt(save.x, tipY), 0xF7F9FBu);
    desktop.MovePointer(save.x, save.y);
    EXPECT_TRUE(WaitForPixel(save.x, tipY, 0xF7F9FB));
    desktop.MovePointer(save.x, 20);
    EXPECT_TRUE(desktop.WaitFor([&] { return PixelAt(save.x, tipY) != 0xF7F9FBu; }));
    EndWithEscape();
}

TEST_F(ToolbarTest, TheNextRunOpensThePanelWithTheSameChoices) {
    desktop.CreateColourWindow(0, 0, 1280, 800, kBackground);
    StartAndSelect();
    Click(Button(2));
    Click(Swatch(2, 7));
    Click(Level(2, 2));
    ASSERT_TRUE(WaitForPixel(Swatch(2, 7).x, Swatch(2, 7).y, kChosenRing));
    EndWithEscape();
    ASSERT_TRUE(std::filesystem::exists(SettingsPath()));
    // Once the overlay is gone the focus falls back to the root, and openbox then gives it
    // to a window of its own: an overlay started before that would lose it to openbox
    // and end (the same happens to a user who starts a capture right after the last).
    ASSERT_TRUE(desktop.WaitFor([&] {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(desktop.Dpy(), &focus, &revert);
        return focus != None && focus != PointerRoot && focus != DefaultRootWindow(desktop.Dpy());
    })) << "openbox took the focus";

    StartAndSelect();
    Click(Button(2));
    EXPECT_TRUE(WaitForPixel(Swatch(2, 7).x, Swatch(2, 7).y, kChosenRing));
    EXPECT_EQ(PixelAt(Swatch(2, 7).x + 1, Swatch(2, 7).y + 1), 0xFFFFFFu);
    EXPECT_NE(PixelAt(Swatch(2, 0).x, Swatch(2, 0).y), kChosenRing);
    EXPECT_EQ(PixelAt(Level(2, 2).x + 1, Level(2, 2).y), kLevelLit);
    EXPECT_EQ(PixelAt(Level(2, 0).x + 1, Level(2, 0).y), kPanelColour);
    EndWithEscape();
}

TEST_F(ToolbarTest, AGarbageSettingsFileGivesTheDefaults) {
    std::filesystem::create_directories(desktop.TempDir() + "/config/tesselshot");
    {
        std::ofstream out(SettingsPath(), std::ios::binary);
        for (int i = 0; i < 4096; ++i) out.put(char((i * 131 + 7) % 251));
    }
    desktop.CreateColourWindow(0, 0, 1280, 800, kBackground);
    StartAndSelect();
    Click(Button(2));
    EXPECT_TRUE(WaitForPixel(Swatch(2, 0).x, Swatch(2, 0).y, kChosenRing));
    EXPECT_EQ(PixelAt(Level(2, 0).x + 1, Level(2, 0).y), kLevelLit);
    EndWithEscape();
}

// Keys pressed in order and released in reverse at once, as a quick hand does: by the
// time the program reads the last press, every key is up again.
void Chord(TestDesktop& desktop, std::initializer_list<const char*> names) {
    Display* dpy = desktop.Dpy();
    std::vector<KeyCode> codes;
    for (const char* name : names) codes.push_back(XKeysymToKeycode(dpy, XStringToKeysym(name)));
    for (KeyCode code : codes) XTestFakeKeyEvent(dpy, code, True, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(dpy, *code, False, 0);
    XSync(dpy, False);
}

TEST_F(ToolbarTest, ControlZUndoesControlYAndControlShiftZRedoAndControlCCopies) {
    desktop.CreateColourWindow(0, 0, 1280, 800, kBackground);
    StartAndSelect();
    Click(Button(2));  // the arrow, then the ellipse beside it
    Drag({150, 150}, {450, 300});
    ASSERT_EQ(CompareWithTool(TOOL_ARROW, 0, 0, {150, 150}, {450, 300}), "");
    Click(Button(1));
    Drag({470, 320}, {680, 480});
    ASSERT_EQ(CompareWithTool(TOOL_ELLIPSE, 0, 0, {470, 320}, {680, 480}), "");
    Click(Button(1));  // no tool chosen: the pointer over the toolbar stays still
    // The ellipse's panel has closed and the picture has settled (the same in two reads).
    std::vector<std::uint32_t> both;
    ASSERT_TRUE(desktop.WaitFor([&] {
        std::vector<std::uint32_t> last = std::move(both);
        both = desktop.GrabScreen();
        const std::uint32_t level = both[std::size_t(Level(1, 0).y) * desktop.Width() +
                                         std::size_t(Level(1, 0).x + 1)];
        return level != kLevelLit && level != kPanelColour && both == last;
    }));
    auto shows = [&](const std::vector<std::uint32_t>& screen) {
        return desktop.WaitFor([&] { return desktop.GrabScreen() == screen; });
    };

    Chord(desktop, {"Control_L", "z"});
    EXPECT_TRUE(desktop.WaitFor([&] { return desktop.GrabScreen() != both; }));
    EXPECT_EQ(CompareWithTool(TOOL_ARROW, 0, 0, {150, 150}, {450, 300}), "");
    const std::vector<std::uint32_t> arrowOnly = desktop.GrabScreen();
    Chord(desktop, {"Control_L", "z"});
    EXPECT_TRUE(ShowsBackground(RECT{140, 140, 690, 490})) << "both undone";
    Chord(desktop, {"Control_L", "y"});
    EXPECT_TRUE(shows(arrowOnly)) << "the arrow back";
    Chord(desktop, {"Control_L", "Shift_L", "z"});
    EXPECT_TRUE(shows(both)) << "the ellipse back, the same pixels as before the undo";
    // The arrow keys do nothing; Control+C then copies what is shown and ends.
    desktop.PressKey("Left");
    desktop.PressKey("Down");
    Chord(desktop, {"Control_L", "c"});
    int code = -1;
    ASSERT_TRUE(run.WaitExit(5000, &code));
    EXPECT_EQ(code, 0);

    const std::string png = Paste(desktop, "image/png");
    CImage pasted;
    ASSERT_TRUE(DecodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, pasted));
    ASSERT_EQ(pasted.GetWidth(), int(kSel.right - kSel.left + 1));
    ASSERT_EQ(pasted.GetHeight(), int(kSel.bottom - kSel.top + 1));
    // Inside the grips and border lines, the screen as it showed both annotations.
    int differing = 0;
    for (int y = 3; y < pasted.GetHeight() - 3; ++y)
        for (int x = 3; x < pasted.GetWidth() - 3; ++x) {
            const BYTE* p = pasted.GetPixelAddress(x, y);
            const std::uint32_t rgb = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            differing += rgb != both[std::size_t(kSel.top + y) * desktop.Width() + kSel.left + x];
        }
    EXPECT_EQ(differing, 0);
    EndProcess(ClipboardServer(desktop));
}

}  // namespace
}  // namespace e2e
