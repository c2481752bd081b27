// A layered window on screen: blended with what lies below while a compositor runs, cut
// to its opaque half without one, following the compositor as it comes and goes, and
// moved by dragging its body.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestDesktop.h"
#include "WindowDrag.h"

namespace e2e {
namespace {

constexpr char kTitle[] = "layered demo";
constexpr std::uint32_t kBackground = 0x30A050;  // 0xRRGGBB
constexpr int kFade = 40;

// The demo's picture at distance d from its edge: colour (40, 120, 220), alpha d*255/40.
int AlphaAt(int d) { return std::min(255, d * 255 / kFade); }

std::uint32_t Blend(int d) {
    int a = AlphaAt(d);
    auto channel = [&](int colour, int below) { return colour * a / 255 + below * (255 - a) / 255; };
    return std::uint32_t(channel(40, 0x30) << 16 | channel(120, 0xA0) << 8 | channel(220, 0x50));
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

class LayeredWindow : public testing::Test {
protected:
    LayeredWindow() {
        desktop.CreateManagedColourWindow(100, 100, 700, 500, kBackground);
        demo = desktop.StartCommand({DemoPath(), "300", "200"});
        client = desktop.WaitForClientTitled(kTitle);
    }
    static std::string DemoPath() { return LAYERED_DEMO_BINARY; }
    // Where the demo's window is now: it is a new X window each time the compositor comes
    // or goes.
    POINT Origin() { return desktop.RootPosition(desktop.WaitForClientTitled(kTitle)); }
    // Pixel at distance d from the window's left edge, on its middle row.
    std::uint32_t AtEdgeDistance(int d) {
        POINT o = Origin();
        auto screen = desktop.GrabScreen();
        return screen[std::size_t(o.y + 80) * desktop.Width() + std::size_t(o.x + d)];
    }
    void ExpectShapedByAlpha() {
        // Inside the opaque half the picture's colour, outside it what lies below. Alpha
        // 121 at distance 19, 133 at 21.
        auto shaped = [&] {
            return AtEdgeDistance(100) == 0x2878DC && AtEdgeDistance(2) == kBackground &&
                   AtEdgeDistance(19) == kBackground && Near(AtEdgeDistance(21), 0x2878DC, 2);
        };
        EXPECT_TRUE(desktop.WaitFor(shaped)) << std::hex << AtEdgeDistance(2) << " "
                                             << AtEdgeDistance(19) << " " << AtEdgeDistance(21);
    }

    TestDesktop desktop;
    Process demo;
    Window client = None;
};

TEST_F(LayeredWindow, FollowsTheCompositorBlendingWithItAndShapedWithoutIt) {
    ASSERT_NE(client, None);
    ExpectShapedByAlpha();

    Process picom = desktop.StartCompositor();
    for (int d : {2, 10, 25, 39, 100}) {
        EXPECT_TRUE(desktop.WaitFor([&] { return Near(AtEdgeDistance(d), Blend(d), 3); }))
            << "distance " << d << ": " << std::hex << AtEdgeDistance(d) << " not " << Blend(d);
    }

    desktop.StopCompositor(picom);
    ExpectShapedByAlpha();
}

TEST_F(LayeredWindow, DraggingItsBodyMovesIt) {
    ASSERT_NE(client, None);
    POINT before = Origin();
    // The window manager runs the move (_NET_WM_MOVERESIZE) once the demo has asked for it.
    EXPECT_TRUE(DragWindow(desktop, client, POINT{before.x + 100, before.y + 80},
                           POINT{before.x + 160, before.y + 120},
                           POINT{before.x + 60, before.y + 40}))
        << Origin().x << "," << Origin().y;
    // Released there, it stays.
    EXPECT_TRUE(desktop.SyncWithWindowManager());
    EXPECT_EQ(Origin().x, before.x + 60);
    EXPECT_EQ(Origin().y, before.y + 40);
}

}  // namespace
}  // namespace e2e
