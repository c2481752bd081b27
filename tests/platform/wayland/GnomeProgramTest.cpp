// The real program on a headless gnome-shell, which offers neither screen copy, layer
// shell nor data control: the frozen picture comes from the desktop portal, the overlay
// is a fullscreen window that takes the keyboard, and the copy is the core selection, still
// pasted once the program has ended. Input comes from the shell's remote desktop, pixels
// from the portal's Screenshot, the paste from wl-paste.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "annotation/CImage.h"
#include "tests/platform/wayland/HeadlessGnome.h"
#include "tests/platform/wayland/ScreenLooks.h"
#include "ui/PngDecode.h"

namespace tests::wayland {
namespace {

constexpr std::uint32_t kEscape = 0xff1b, kControl = 0xffe3, kAlt = 0xffe9, kF4 = 0xffc1,
                        kLetterC = 0x63;

class GnomeProgramTest : public ::testing::Test {
protected:
    explicit GnomeProgramTest(std::vector<GnomeMonitor> monitors = {{}})
        : m_gnome(std::move(monitors)) {}
    void SetUp() override {
        if (m_gnome.Unavailable()) GTEST_SKIP() << m_gnome.Error();
        ASSERT_TRUE(m_gnome.Started()) << m_gnome.Error();
        // Away from where the tests look: the magnifier follows the pointer.
        ASSERT_TRUE(m_gnome.Move(600, 440));
        m_desktop = m_gnome.Screenshot();
        ASSERT_FALSE(m_desktop.pixels.empty());
    }
    std::string ConfigHome() const { return m_gnome.Home() + "/program-config"; }
    // The program, once it has its frozen picture: the shell takes one screenshot at a
    // time for the portal, so the test takes none of its own while the program waits.
    CChild StartProgram() {
        CChild program =
            m_gnome.Start({TESSELSHOT_BINARY, "userID=1"},
                          {{"XDG_CONFIG_HOME", ConfigHome()}, {"TESSELSHOT_DEBUG", "1"}});
        std::string line;
        while (program.ReadLine(line, 30000))
            if (line.find("screen grabbed") != std::string::npos) return program;
        ADD_FAILURE() << "the program did not grab the screen";
        return program;
    }
    // Screens are read back until they show what is waited for (a frame of the program).
    bool WaitForScreen(const std::function<bool(const Picture&)>& condition) {
        return PollUntil(
            [&] {
                const Picture picture = m_gnome.Screenshot();
                return !picture.pixels.empty() && condition(picture);
            },
            30000);
    }
    // The overlay is up once the selection's frame (the whole screen, with no window
    // candidates) covers the screen's left edge.
    bool WaitForOverlay() {
        return WaitForScreen(
            [&](const Picture& p) { return p.At(1, 240) != m_desktop.At(1, 240); });
    }

    // A selection dragged from (left, top), 201 x 151 pixels (both corners included),
    // copied with Control+C, and the program's end.
    void CopySelection(CChild& program, int left, int top) {
        ASSERT_TRUE(m_gnome.Move(left, top));
        ASSERT_TRUE(m_gnome.Press());
        ASSERT_TRUE(m_gnome.Move(left + 100, top + 100));
        ASSERT_TRUE(m_gnome.Move(left + 200, top + 150));
        ASSERT_TRUE(m_gnome.Release());
        // The selection shows the frozen desktop as it was, the rest dimmed.
        ASSERT_TRUE(WaitForScreen([&](const Picture& p) {
            return p.At(left + 50, top + 30) == m_desktop.At(left + 50, top + 30) &&
                   Darker(p.At(left + 100, top + 300), m_desktop.At(left + 100, top + 300));
        }));
        ASSERT_TRUE(m_gnome.KeyDown(kControl));
        ASSERT_TRUE(m_gnome.Key(kLetterC));
        ASSERT_TRUE(m_gnome.KeyUp(kControl));
        int status = -1;
        ASSERT_TRUE(program.WaitExit(10000, &status));
        EXPECT_EQ(status, 0);
    }
    // Pasted (after the program has ended): the desktop's pixels there, exactly.
    void ExpectPasted(int left, int top) {
        int status = -1;
        const std::string png =
            m_gnome.Run({"wl-paste", "--no-newline", "--type", "image/png"}, &status);
        ASSERT_EQ(status, 0);
        CImage image;
        ASSERT_TRUE(DecodePng(
            std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), image));
        ASSERT_EQ(image.GetWidth(), 201);
        ASSERT_EQ(image.GetHeight(), 151);
        int differing = 0;
        for (int y = 0; y < 151; ++y)
            for (int x = 0; x < 201; ++x) {
                const BYTE* bgr = image.GetPixelAddress(x, y);  // B, G, R (and A)
                const std::uint32_t rgb = 0xFF000000u | (std::uint32_t(bgr[2]) << 16) |
                                          (std::uint32_t(bgr[1]) << 8) | bgr[0];
                differing += rgb != (m_desktop.At(left + x, top + y) | 0xFF000000u);
            }
        EXPECT_EQ(differing, 0);
    }

    // What the program has said since StartProgram read its last line, for a failure's
    // message.
    static std::string Said(CChild& program) {
        std::string said, line;
        while (program.ReadLine(line, 100)) said += line + "\n";
        return said;
    }

    CHeadlessGnome m_gnome;
    Picture m_desktop;  // the screen before the program started
};

// Two monitors side by side: the overlay is a fullscreen window on each.
class GnomeTwoMonitorsTest : public GnomeProgramTest {
protected:
    GnomeTwoMonitorsTest() : GnomeProgramTest({{640, 480}, {640, 480}}) {}
};

TEST_F(GnomeProgramTest, TheOverlayTakesTheKeyboardAndEndsOnEscape) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(m_gnome.Key(kEscape));
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

// The processes of this test's program still running (the one that serves its copy):
// those whose environment names the test's own configuration folder.
int ProgramsRunning(const std::string& configHome) {
    const std::string mark = "XDG_CONFIG_HOME=" + configHome;
    int running = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        std::string variable;
        while (std::getline(in, variable, '\0'))
            if (variable == mark) ++running;
    }
    return running;
}

TEST_F(GnomeProgramTest, ADraggedSelectionCopiedWithControlCIsPastedAfterTheProgramEnded) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    CopySelection(program, 100, 100);
    ExpectPasted(100, 100);
    // What serves the copy ends once something else is copied, and that is pasted then.
    EXPECT_EQ(ProgramsRunning(ConfigHome()), 1);
    int status = -1;
    m_gnome.Run({"wl-copy", "something else"}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(PollUntil([&] { return ProgramsRunning(ConfigHome()) == 0; }, 10000));
    EXPECT_EQ(m_gnome.Run({"wl-paste", "--no-newline"}, &status), "something else");
}

// The keyboard stays with the capture while the shell focuses one overlay window after the
// other, and the second monitor's part of the portal's picture is where it belongs.
TEST_F(GnomeTwoMonitorsTest, TheOverlayCoversBothAndASelectionOnTheSecondIsCopied) {
    ASSERT_EQ(m_desktop.width, 1280);
    CChild program = StartProgram();
    // The whole screen's frame at both outer edges.
    ASSERT_TRUE(WaitForScreen([&](const Picture& p) {
        return p.At(1, 240) != m_desktop.At(1, 240) && p.At(1278, 240) != m_desktop.At(1278, 240);
    }));
    CopySelection(program, 740, 100);
    ExpectPasted(740, 100);
}

// The selection the pin tests pin, right and bottom edges excluded.
constexpr RECT kPinned{100, 100, 301, 251};

// Where the desktop's pixels of area show on screen elsewhere than in their own place:
// the top-left corner they show at; (-1, -1) when nowhere.
POINT FindShifted(const Picture& screen, const Picture& desktop, const RECT& area) {
    auto matchesAt = [&](int left, int top, int step) {
        for (int y = area.top; y < area.bottom; y += step)
            for (int x = area.left; x < area.right; x += step)
                if (screen.At(left + x - area.left, top + y - area.top) != desktop.At(x, y))
                    return false;
        return true;
    };
    const int width = area.right - area.left, height = area.bottom - area.top;
    for (int top = 0; top + height <= screen.height; ++top)
        for (int left = 0; left + width <= screen.width; ++left)
            if ((left != area.left || top != area.top) && matchesAt(left, top, 25) &&
                matchesAt(left, top, 1))
                return POINT{left, top};
    return POINT{-1, -1};
}

// The selection (100, 100) to (300, 250) pinned: where the shell shows it; (-1, -1) when
// nowhere.
POINT PinSelection(CHeadlessGnome& gnome, const Picture& desktop) {
    POINT shown{-1, -1};
    if (!gnome.Move(100, 100) || !gnome.Press() || !gnome.Move(300, 250) || !gnome.Release())
        return shown;
    // The toolbar lies below the selection from its left edge, a button every 31 pixels;
    // button 9 is "Screenshot preview".
    if (!gnome.Move(118 + 9 * 31, 270) || !gnome.Press() || !gnome.Release() ||
        !gnome.Move(630, 470))  // the cursor out of the way
        return shown;
    // The overlay is gone (the desktop as it was in the corner) and the selection shows.
    PollUntil(
        [&] {
            const Picture p = gnome.Screenshot();
            if (p.pixels.empty() || p.At(600, 60) != desktop.At(600, 60)) return false;
            shown = FindShifted(p, desktop, kPinned);
            return shown.x >= 0;
        },
        30000);
    return shown;
}

// GNOME cannot put a window at a point: the pin becomes a window of its own that the
// shell places, moves when the user drags it and closes as the shell's windows do.
TEST_F(GnomeProgramTest, APinShowsTheSelectionInAWindowTheShellPlacesAndMovesWhenDragged) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    const POINT shown = PinSelection(m_gnome, m_desktop);
    ASSERT_GE(shown.x, 0) << Said(program);
    // Dragged from its middle a pixel at a time until it follows: the shell moves it from
    // wherever the pointer is once it has taken the drag over from the program.
    ASSERT_TRUE(m_gnome.Move(shown.x + 100, shown.y + 75));
    ASSERT_TRUE(m_gnome.Press());
    POINT moved = shown;
    int step = 0;
    while (moved.x == shown.x && moved.y == shown.y && step < 40) {
        ++step;
        ASSERT_TRUE(m_gnome.Move(shown.x + 100 + step, shown.y + 75 + step));
        moved = FindShifted(m_gnome.Screenshot(), m_desktop, kPinned);
    }
    ASSERT_TRUE(m_gnome.Release());
    EXPECT_GT(moved.x, shown.x) << "shown at " << shown.x << ", " << shown.y << "; then at "
                                << moved.x << ", " << moved.y;
    EXPECT_EQ(moved.x - shown.x, moved.y - shown.y);
    EXPECT_FALSE(program.WaitExit(0));
    // The shell's close (Alt+F4 on the focused window) closes it, and the program ends.
    ASSERT_TRUE(m_gnome.KeyDown(kAlt));
    ASSERT_TRUE(m_gnome.Key(kF4));
    ASSERT_TRUE(m_gnome.KeyUp(kAlt));
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status)) << Said(program);
    EXPECT_EQ(status, 0);
}

// A menu over the pin is a popup of its window: it opens at the pointer, wherever the
// shell put the window.
TEST_F(GnomeProgramTest, APinsMenuOpensWhereItWasClicked) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    const POINT shown = PinSelection(m_gnome, m_desktop);
    ASSERT_GE(shown.x, 0) << Said(program);
    const POINT click{shown.x + 60, shown.y + 50};
    ASSERT_TRUE(m_gnome.Move(click.x, click.y));
    ASSERT_TRUE(m_gnome.Press(CHeadlessGnome::kRight));
    ASSERT_TRUE(m_gnome.Release(CHeadlessGnome::kRight));
    ASSERT_TRUE(m_gnome.Move(630, 470));
    // The pin's own pixel at a place of the screen (its picture is the desktop's at 100, 100).
    auto pinned = [&](int x, int y) { return m_desktop.At(100 + x - shown.x, 100 + y - shown.y); };
    auto light = [](std::uint32_t c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r > 200 && g > 200 && b > 200;
    };
    // The menu's light body just right of and below the pointer, the pin still as it was
    // above it and left of it.
    std::string seen;
    EXPECT_TRUE(WaitForScreen([&](const Picture& p) {
        const POINT body{click.x + 40, click.y + 20}, above{click.x + 40, click.y - 25},
            left{click.x - 25, click.y + 20};
        seen = std::to_string(p.At(body.x, body.y)) + " " + std::to_string(p.At(above.x, above.y));
        return light(p.At(body.x, body.y)) && p.At(above.x, above.y) == pinned(above.x, above.y) &&
               p.At(left.x, left.y) == pinned(left.x, left.y);
    })) << seen;
}

}  // namespace
}  // namespace tests::wayland
