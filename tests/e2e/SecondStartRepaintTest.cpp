// A second start while a capture is open takes its picture only once the windows the old
// overlay covered have repainted, even a toolkit-like window that has no background and
// draws late.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "TestDesktop.h"
// After gtest: Xlib's macros (None, Bool) would break its headers.
// clang-format off
#include <X11/Xutil.h>
// clang-format on

namespace e2e {
namespace {

constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr unsigned long kOld = 0xC02020, kNew = 0x20C020;

// A managed window without a background (as GTK 3 and Qt 5 make them) whose client
// repaints 60 ms after each Expose and each change of its content, on a connection and
// thread of its own; until then the server leaves whatever was on screen in it (no backing
// store either).
class SlowWindow {
public:
    SlowWindow(const std::string& display, int x, int y, int w, int h)
        : m_dpy(XOpenDisplay(display.c_str())) {
        XSetWindowAttributes attrs{};
        attrs.background_pixmap = None;
        attrs.backing_store = NotUseful;
        attrs.event_mask = ExposureMask | StructureNotifyMask;
        m_window = XCreateWindow(m_dpy, DefaultRootWindow(m_dpy), x, y, unsigned(w), unsigned(h), 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixmap | CWBackingStore | CWEventMask, &attrs);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = x;
        hints.y = y;
        hints.width = w;
        hints.height = h;
        XSetWMNormalHints(m_dpy, m_window, &hints);
        XStoreName(m_dpy, m_window, "slow");
        m_gc = XCreateGC(m_dpy, m_window, 0, nullptr);
        XMapWindow(m_dpy, m_window);
        XFlush(m_dpy);
        m_thread = std::thread([this] { Serve(); });
    }
    ~SlowWindow() {
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_dpy);
    }
    void SetColour(unsigned long rgb) {
        m_colour = rgb;
        m_changed = true;
    }
    int Paints() const { return m_paints; }

private:
    void Serve() {
        while (!m_stop) {
            bool repaint = m_changed.exchange(false);
            while (XPending(m_dpy)) {
                XEvent ev;
                XNextEvent(m_dpy, &ev);
                repaint = repaint || (ev.type == Expose && ev.xexpose.count == 0);
            }
            if (!repaint) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a slow client
            XSetForeground(m_dpy, m_gc, m_colour);
            XFillRectangle(m_dpy, m_window, m_gc, 0, 0, 4096, 4096);
            XSync(m_dpy, False);
            ++m_paints;
        }
    }

    Display* m_dpy;
    Window m_window = 0;
    GC m_gc = nullptr;
    std::atomic<unsigned long> m_colour{kOld};
    std::atomic<int> m_paints{0};
    std::atomic<bool> m_changed{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::uint32_t PixelAt(TestDesktop& desktop, int x, int y) {
    return desktop.GrabScreen()[std::size_t(y) * desktop.Width() + x] & 0xFFFFFF;
}

// compositor: a compositor's process, stalled from just before the second start for a
// while, as a compositor is on a busy machine: the screen shows the old overlay's pixels
// until it gets to repaint.
void ExpectNewPictureAfterSecondStart(TestDesktop& desktop, pid_t compositor = -1) {
    // A patch of desktop that an overlay dims, away from the selection.
    desktop.CreateColourWindow(20, 620, 200, 150, 0x8080F0);
    SlowWindow slow(desktop.DisplayName(), 300, 200, 400, 300);
    ASSERT_TRUE(desktop.WaitFor([&] { return slow.Paints() > 0; }));
    ASSERT_TRUE(desktop.WaitFor([&] { return PixelAt(desktop, 500, 350) == kOld; }));
    const std::uint32_t bareDesktop = PixelAt(desktop, 100, 700);
    // The pointer over the window selects it: the overlay shows it undimmed, and the
    // desktop around it dimmed.
    desktop.MovePointer(500, 350);
    Process first = desktop.Start({{"userID=1"}, {}, ""});
    Window overlay = desktop.WaitForViewable(kOverlayTitle);
    ASSERT_NE(overlay, None);
    ASSERT_TRUE(desktop.WaitFor([&] { return PixelAt(desktop, 500, 350) == kOld; }));
    // Its content changes under the overlay: drawn there (out of sight, or into its own
    // pixmap under a compositor) and again after the Expose once the overlay has gone.
    const int paintsBefore = slow.Paints();
    slow.SetColour(kNew);
    ASSERT_TRUE(desktop.WaitFor([&] { return slow.Paints() > paintsBefore; }));

    {
        std::optional<StoppedProcess> stall;
        if (compositor > 0) stall.emplace(compositor, desktop.DisplayName());
        Process second = desktop.Start({{"userID=2"}, {}, ""});
        ASSERT_TRUE(second.WaitExit(3000));
        // The stall's length, not a wait for anything.
        if (stall) std::this_thread::sleep_until(stall->Since() + std::chrono::milliseconds(400));
    }
    ASSERT_TRUE(desktop.WaitFor([&] {
        Window now = desktop.FindWindowTitled(kOverlayTitle);
        return now != overlay && desktop.IsShown(now);
    }));
    // Once the new overlay's picture is on screen (the desktop dimmed again), it shows the
    // window's new content; one taken before the client repainted would show the old
    // overlay's pixels there.
    ASSERT_TRUE(desktop.WaitFor([&] { return PixelAt(desktop, 100, 700) != bareDesktop; }));
    EXPECT_EQ(PixelAt(desktop, 500, 350), kNew) << std::hex << "instead of " << kNew;
    desktop.PressKey("Escape");
    EXPECT_TRUE(first.WaitExit(3000));
}

TEST(SecondStart, WaitsForASlowWindowWithoutBackgroundToRepaint) {
    TestDesktop desktop;
    ExpectNewPictureAfterSecondStart(desktop);
}

TEST(SecondStart, WaitsForASlowWindowWithoutBackgroundToRepaintUnderACompositor) {
    TestDesktop desktop;
    Process picom = desktop.StartCompositor();
    ExpectNewPictureAfterSecondStart(desktop);
    desktop.StopCompositor(picom);
}

TEST(SecondStart, WaitsForACompositorThatIsLateToRepaint) {
    TestDesktop desktop;
    Process picom = desktop.StartCompositor();
    ExpectNewPictureAfterSecondStart(desktop, picom.Pid());
    desktop.StopCompositor(picom);
}

}  // namespace
}  // namespace e2e
