// Desktops that are not 24-bit: the overlay still freezes the screen and shows it in the
// right colours.
#include <gtest/gtest.h>

#include "TestDesktop.h"

namespace e2e {
namespace {

constexpr char kOverlayTitle[] = "截图-Tessel";

struct DepthCase {
    int depth;
    unsigned long red, blue, green, yellow;  // pixel values of the screen's own format
};

void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.depth << "-bit screen";
}

class ScreenDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(ScreenDepth, TheOverlayShowsTheFrozenPictureUnchanged) {
    const DepthCase& c = GetParam();
    TestDesktop desktop(640, 480, false, c.depth);
    Window red = desktop.CreateColourWindow(100, 80, 200, 150, c.red);
    desktop.CreateColourWindow(350, 200, 150, 200, c.blue);
    std::vector<std::uint32_t> before = desktop.GrabScreen();
    desktop.MovePointer(290, 220);  // inside the red window, near its corner

    Process run = desktop.Start({{"userID=1"}, {}, ""});
    ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None) << run.Stderr();
    // The overlay's composed picture, not its first quick dimming: the magnifier beside
    // the pointer, its lens centre (outside the red window) filled with the red under it,
    // and the whole picture pushed (the same in two reads).
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(desktop.WaitFor([&] {
        std::vector<std::uint32_t> last = std::move(shown);
        shown = desktop.GrabScreen();
        return shown[std::size_t(290) * 640 + 335] == (c.red & 0xFFFFFF) && shown == last;
    })) << "the overlay shows its picture with the magnifier";
    ASSERT_NE(shown, before) << "the overlay shows its dimmed picture";
    // The red window is still pure red in the overlay's picture, dimmed or not: the
    // frozen pixels were read in the screen's own format.
    std::uint32_t redPixel = shown[std::size_t(120) * 640 + 150];
    EXPECT_NE(redPixel, 0u);
    EXPECT_EQ(redPixel & ~std::uint32_t(c.red), 0u) << std::hex << redPixel;
    // What lies below changes and a window passes over the overlay: what shows again is
    // the overlay's own picture of the screen as it was.
    desktop.SetColour(red, c.green);
    Window passing = desktop.CreateColourWindow(50, 50, 500, 400, c.yellow);
    XUnmapWindow(desktop.Dpy(), passing);
    EXPECT_TRUE(desktop.WaitFor([&] { return desktop.GrabScreen() == shown; }, 3000));
    desktop.PressKey("Escape");
    EXPECT_TRUE(run.WaitExit(3000));
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepth,
                         testing::Values(DepthCase{16, 0xF800, 0x001F, 0x07E0, 0xFFE0},
                                         DepthCase{30, 0x3FF00000, 0x3FF, 0xFFC00, 0x3FFFFC00}),
                         [](const testing::TestParamInfo<DepthCase>& info) {
                             return std::to_string(info.param.depth) + "Bit";
                         });

}  // namespace
}  // namespace e2e
