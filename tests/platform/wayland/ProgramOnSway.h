// The real program on a headless sway with outputs of scales 1 and 2 (the first 640 x 480,
// the second 800 x 600 right of it), both showing the tests' pattern, and what the tests of
// the user's road need to find on its screens.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/WinTypes.h"
#include "tests/platform/wayland/HeadlessSway.h"
#include "tests/platform/wayland/PatternPixel.h"
#include "tests/platform/wayland/ProgramHome.h"
#include "tests/platform/wayland/ScreenLooks.h"

namespace tests::wayland {

// Screens are read back until they show what is waited for (a frame of the program).
inline bool WaitForScreen(const CHeadlessSway& sway, const std::string& output,
                          const std::function<bool(const Picture&)>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const Picture picture = sway.Grim(output);
        if (!picture.pixels.empty() && condition(picture)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Output 2 (scale 2) shows pattern 1 in its own pixels.
inline std::uint32_t Pattern2(int x, int y) {
    return PatternPixel(1, x, y);
}
inline std::uint32_t Pattern1(int x, int y) {
    return PatternPixel(0, x, y);
}

// Output 2's pixels (120, 100) to (520, 500) selected (a drag from logical (700, 50) to
// (900, 250)); the toolbar's Completion button in output 2's pixels.
inline POINT SelectOnSecondOutput(CTestPointer& pointer, const CHeadlessSway& sway) {
    POINT button{-1, -1};
    if (!pointer.Move(700, 50) || !pointer.Press() || !pointer.Move(900, 250) || !pointer.Release())
        return button;
    WaitForScreen(sway, "HEADLESS-2", [&](const Picture& p) {
        button = FindCompletionButton(p, 120, 521);
        return button.x >= 0;
    });
    return button;
}

class WaylandProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sway.Started()) << m_sway.Error();
        ASSERT_TRUE(m_pointer.Ready());
        // Away from where the test looks: the cursor and the magnifier follow it.
        ASSERT_TRUE(m_pointer.Move(600, 440));
        m_home = MakeProgramHome(m_sway);
    }
    std::map<std::string, std::string> ProgramEnvironment() const {
        return tests::wayland::ProgramEnvironment(m_home);
    }
    CChild StartProgram() {
        return m_sway.Start({TESSELSHOT_BINARY, "userID=1"}, ProgramEnvironment());
    }
    // The overlay is up once the selection's frame covers the first output's corner.
    bool WaitForOverlay() {
        return WaitForScreen(m_sway, "HEADLESS-1",
                             [](const Picture& p) { return p.At(1, 1) != Pattern1(1, 1); });
    }

    // The tests' window floats at a known place, without borders.
    CHeadlessSway m_sway{{{640, 480, 1, 0, 0}, {800, 600, 2, 640, 0}},
                         "default_border none\n"
                         "default_floating_border none\n"
                         "for_window [app_id=\"tessel-test-window\"] floating enable, "
                         "resize set 200 150, move absolute position 100 100"};
    CTestPointer m_pointer{m_sway, /*pattern=*/true};
    std::string m_home;
};

}  // namespace tests::wayland
