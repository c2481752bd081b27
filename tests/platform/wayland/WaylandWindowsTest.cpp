// The program's other windows on a headless sway, each a layer surface placed where the
// program places it: the pinned preview's menu at the pointer above the pin, its "Copy"
// pasted with wl-paste, closed by a press outside it, its "Close" ending the program with
// the copy still pasteable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/platform/wayland/ProgramOnSway.h"

namespace tests::wayland {
namespace {

class WaylandWindowsTest : public WaylandProgramTest {
protected:
    static constexpr int kRightButton = 273;  // BTN_RIGHT
    // TESSEL_WL_SCREENSHOTS=folder keeps a picture of the output at this point.
    void Screenshot(const std::string& output, const std::string& name) {
        if (const char* folder = std::getenv("TESSEL_WL_SCREENSHOTS"))
            m_sway.Run({"grim", "-o", output, std::string(folder) + "/" + name});
    }
};

TEST_F(WaylandWindowsTest, APinsMenuOpensBesideThePointerAboveThePinAndCopiesThePicture) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(PinTheSelection(m_pointer, m_sway));
    // A right click at logical (800, 150), program pixels (1600, 300). The menu, 284 x 268
    // with its 14-pixel shadow, would pass the first output's right edge (the work area):
    // it opens left of the pointer, its right edge 10 pixels from it, at (1306, 300):
    // output 2's pixels (26, 300), over the pin, four rows of 60 from y = 314.
    ASSERT_TRUE(m_pointer.Move(800, 150));
    ASSERT_TRUE(m_pointer.Press(kRightButton));
    ASSERT_TRUE(m_pointer.Release(kRightButton));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        bool rows = true;
        for (int i = 0; i < 4; ++i) rows = rows && Near(PinMenuRow(p, i), kMenuRow);
        // Its right edge: the pin's picture just beyond it.
        return rows && Near(p.At(295, 320), kMenuRow) && p.At(311, 320) == Pattern2(311, 320);
    }));
    Screenshot("HEADLESS-2", "pin-menu.png");
    // "Copy", the second row, lights up under the pointer and copies the picture.
    ASSERT_TRUE(m_pointer.Move(640 + 100, (314 + 60 + 30) / 2));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return Near(PinMenuRow(p, 1), kHotMenuRow) && Near(PinMenuRow(p, 0), kMenuRow);
    }));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    // The menu has gone: the pin shows where it was (the cursor out of the way).
    ASSERT_TRUE(m_pointer.Move(1000, 280));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return DifferingFromPattern2(p, RECT{120, 314, 296, 500}, 0, 0) == 0;
    }));
    // Nothing was on the clipboard before: what is there now is the copy.
    EXPECT_EQ(DifferingFromTheSelection(WaitForPastedPng(m_sway)), 0);

    // Opened again, it closes on a press outside it (on the pin), which runs no command.
    auto openMenu = [&] {
        return m_pointer.Move(800, 150) && m_pointer.Press(kRightButton) &&
               m_pointer.Release(kRightButton) &&
               WaitForScreen(m_sway, "HEADLESS-2",
                             [&](const Picture& p) { return Near(PinMenuRow(p, 0), kMenuRow); });
    };
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(m_pointer.Move(850, 200));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    ASSERT_TRUE(m_pointer.Move(1000, 280));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return DifferingFromPattern2(p, RECT{120, 314, 296, 500}, 0, 0) == 0;
    }));
    EXPECT_FALSE(program.WaitExit(0));

    // "Close", the first row, ends the program; the copy stays.
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(m_pointer.Move(640 + 100, (314 + 30) / 2));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2",
                              [&](const Picture& p) { return Near(PinMenuRow(p, 0), kHotMenuRow); }));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DifferingFromTheSelection(
                  m_sway.Run({"wl-paste", "--no-newline", "--type", "image/png"}, &status)),
              0);
}

}  // namespace
}  // namespace tests::wayland
