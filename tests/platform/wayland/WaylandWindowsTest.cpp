// The program's other windows on a headless sway, each a layer surface placed where the
// program places it: the pinned preview's menu at the pointer above the pin, inside the
// pointer's output, its "Copy" pasted with wl-paste, closed by a press outside it, its
// "Close" ending the program with the copy still pasteable.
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
    // A right click at logical (800, 150): the menu opens right of the pointer, inside the
    // second output (PinMenuRow), four rows of 60 from y = 314.
    ASSERT_TRUE(m_pointer.Move(800, 150));
    ASSERT_TRUE(m_pointer.Press(kRightButton));
    ASSERT_TRUE(m_pointer.Release(kRightButton));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        bool rows = true;
        for (int i = 0; i < 4; ++i) rows = rows && Near(PinMenuRow(p, i), kMenuRow);
        // Its right edge: the desktop just beyond its shadow.
        return rows && Near(p.At(599, 320), kMenuRow) && p.At(615, 320) == Pattern2(615, 320);
    }));
    Screenshot("HEADLESS-2", "pin-menu.png");
    // "Copy", the second row, lights up under the pointer and copies the picture.
    ASSERT_TRUE(m_pointer.Move(kPinMenuX, (314 + 60 + 30) / 2));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return Near(PinMenuRow(p, 1), kHotMenuRow) && Near(PinMenuRow(p, 0), kMenuRow);
    }));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    // The menu has gone: the pin shows where it was (the cursor out of the way).
    ASSERT_TRUE(m_pointer.Move(1000, 280));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return DifferingFromPattern2(p, RECT{344, 314, 510, 490}, 0, 0) == 0;
    }));
    // Nothing was on the clipboard before: what is there now is the copy.
    EXPECT_EQ(DifferingFromTheSelection(WaitForPastedPng(m_sway)), 0);

    // Opened again, it closes on a press outside it (on the pin, left of it), which runs no
    // command.
    auto openMenu = [&] {
        return m_pointer.Move(800, 150) && m_pointer.Press(kRightButton) &&
               m_pointer.Release(kRightButton) &&
               WaitForScreen(m_sway, "HEADLESS-2",
                             [&](const Picture& p) { return Near(PinMenuRow(p, 0), kMenuRow); });
    };
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(m_pointer.Move(740, 200));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    ASSERT_TRUE(m_pointer.Move(1000, 280));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return DifferingFromPattern2(p, RECT{344, 314, 510, 490}, 0, 0) == 0;
    }));
    EXPECT_FALSE(program.WaitExit(0));

    // "Close", the first row, ends the program; the copy stays.
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(m_pointer.Move(kPinMenuX, (314 + 30) / 2));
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

// Near the second output's bottom edge (the first output reaches lower) the menu opens
// above the pointer, inside that output, with all of its rows on it.
TEST_F(WaylandWindowsTest, APinsMenuNearAnOutputsBottomEdgeOpensAboveThePointer) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(PinTheSelection(m_pointer, m_sway));
    // A right click at logical (800, 240), output 2's pixels (320, 480): the menu, 268
    // high, ends at the pointer's row; its rows from y = 480 - 268 + 14.
    ASSERT_TRUE(m_pointer.Move(800, 240));
    ASSERT_TRUE(m_pointer.Press(kRightButton));
    ASSERT_TRUE(m_pointer.Release(kRightButton));
    const bool shown = WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        bool rows = true;
        for (int i = 0; i < 4; ++i) rows = rows && Near(PinMenuRow(p, i, 226), kMenuRow);
        return rows;
    });
    Screenshot("HEADLESS-2", "pin-menu-at-the-edge.png");
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tests::wayland
