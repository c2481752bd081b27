// The real program on a headless sway with outputs of scales 1 and 2 (the first 640 x 480,
// the second 800 x 600 right of it), both showing the tests' pattern, and what the tests of
// the user's road need to find on its screens: screens read back until they show what is
// waited for, the overlay's toolbar, the pin and its menu, the clipboard's picture.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinTypes.h"
#include "tests/platform/wayland/HeadlessSway.h"
#include "tests/platform/wayland/PastedPicture.h"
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

// The clipboard's PNG picture, as another program pastes it, once there is one.
inline std::string WaitForPastedPng(const CHeadlessSway& sway) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = -1;
        std::string png = sway.Run({"wl-paste", "--no-newline", "--type", "image/png"}, &status);
        if (status == 0 && !png.empty()) return png;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

// Output 1 (scale 1) shows pattern 0, output 2 (scale 2) pattern 1, in their own pixels.
inline std::uint32_t Pattern1(int x, int y) { return PatternPixel(0, x, y); }
inline std::uint32_t Pattern2(int x, int y) { return PatternPixel(1, x, y); }

// Output 2's pixels (120, 100) to (520, 500) selected (a drag from logical (700, 50) to
// (900, 250)); the toolbar's Completion button in output 2's pixels, (-1, -1) when it did
// not show.
inline POINT SelectOnSecondOutput(CTestPointer& pointer, const CHeadlessSway& sway) {
    POINT button{-1, -1};
    if (!pointer.Move(700, 50) || !pointer.Press() || !pointer.Move(900, 250) || !pointer.Release())
        return button;
    WaitForScreen(sway, sway.OutputName(1), [&](const Picture& p) {
        button = FindCompletionButton(p, 120, 521);
        return button.x >= 0;
    });
    return button;
}

// How many pixels of png differ from output 2's pixels (120, 100) to (520, 500) as frozen
// (the selection SelectOnSecondOutput makes); -1 when it is no picture of that size.
inline int DifferingFromTheSelection(const std::string& png) {
    return PastedPixelsDiffering(png, 401, 401,
                                 [](int x, int y) { return Pattern2(120 + x, 100 + y); });
}

// How many of output 2's pixels in area differ from the pattern shifted by (dx, dy).
inline int DifferingFromPattern2(const Picture& p, const RECT& area, int dx, int dy) {
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            differing += p.At(x, y) != Pattern2(x - dx, y - dy);
    return differing;
}

// Output 2's pixels (120, 300) to (720, 598) selected (logical (700, 150) to (1000, 299))
// and double-clicked at (620, 580), 18 above the output's bottom edge, to save them.
inline bool SaveNearTheSecondOutputsCorner(CTestPointer& pointer, const CHeadlessSway& sway) {
    if (!pointer.Move(700, 150) || !pointer.Press() || !pointer.Move(1000, 299) ||
        !pointer.Release() || !WaitForScreen(sway, sway.OutputName(1), [](const Picture& p) {
            return Darker(p.At(60, 300), Pattern2(60, 300));
        }) || !pointer.Move(950, 290))
        return false;
    for (int i = 0; i < 2; ++i)
        if (!pointer.Press() || !pointer.Release()) return false;
    return true;
}

// The selection on output 2 pinned; true once the pin shows it where it was.
inline bool PinTheSelection(CTestPointer& pointer, const CHeadlessSway& sway) {
    const POINT completion = SelectOnSecondOutput(pointer, sway);
    if (completion.x < 0) return false;
    const POINT pin = ToolbarButton(completion, 9, 2);  // "Screenshot preview"
    if (!pointer.Move(640 + pin.x / 2, pin.y / 2) || !pointer.Press() || !pointer.Release())
        return false;
    // The frozen picture is the desktop's own: its shadow, just outside its left edge, shows
    // that the pin is there (the shadow is shown after it).
    const RECT inside{130, 110, 510, 490};
    return WaitForScreen(sway, sway.OutputName(1), [&](const Picture& p) {
        return p.At(700, 40) == Pattern2(700, 40) && p.At(118, 300) != Pattern2(118, 300) &&
               DifferingFromPattern2(p, inside, 0, 0) == 0;
    });
}

// Within 16 of each of colour's channels: a window's colour seen through its alpha.
inline bool Near(std::uint32_t shown, std::uint32_t colour) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int((shown >> shift) & 0xFF), b = int((colour >> shift) & 0xFF);
        if (a - b > 16 || b - a > 16) return false;
    }
    return true;
}

// The menu's rows, 0xRRGGBB, over the pinned picture at alpha 240 of 255.
inline constexpr std::uint32_t kMenuRow = 0xEBF2F9, kHotMenuRow = 0xD7DEE5;
// A pixel of row index (0 "Close", 1 "Copy", 2 "Save", 3 "Hide Shadow") of the pin's menu
// opened by a right click at logical (800, 150), program pixels (1600, 300): the menu,
// 284 x 268 with its 14-pixel shadow, opens 10 pixels right of the pointer, at output 2's
// pixels (330, 300), its rows of 60 from y = 314 inside its shadow; a pixel left of the
// icons. top: where the rows start, for a menu opened elsewhere on the same column.
inline std::uint32_t PinMenuRow(const Picture& p, int index, int top = 314) {
    return p.At(348, top + 60 * index + 6);
}
// A logical x over the middle of that menu's rows.
inline constexpr int kPinMenuX = 640 + 236;

class WaylandProgramTest : public ::testing::Test {
protected:
    WaylandProgramTest() = default;
    // The same outputs on a sway nested in outer (HeadlessSway.h).
    explicit WaylandProgramTest(const CHeadlessSway& outer)
        : m_sway(kOutputs, kConfig, &outer) {}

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
    // extra adds to the program's environment; with stderrPath its standard error goes
    // to that file.
    CChild StartProgram(const std::map<std::string, std::string>& extra = {},
                        const std::string& stderrPath = {}) {
        std::map<std::string, std::string> env = ProgramEnvironment();
        for (const auto& [key, value] : extra) env[key] = value;
        if (stderrPath.empty()) return m_sway.Start({TESSELSHOT_BINARY, "userID=1"}, env);
        return m_sway.Start(
            {"sh", "-c", "exec \"$0\" userID=1 2>\"$1\"", TESSELSHOT_BINARY, stderrPath}, env);
    }
    // The program with a dialog that answers path at once (a stand-in for zenity, found
    // first on the path): GTK's chooser completes a name to an existing file's while the
    // user may still be typing, so the program's own question is reached only by a name
    // given as it is.
    CChild StartWithDialogAnswering(const std::string& path) {
        const std::string bin = m_home + "/bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin + "/zenity") << "#!/bin/sh\necho '" << path << "'\n";
        chmod((bin + "/zenity").c_str(), 0755);
        return StartProgram({{"TESSELSHOT_FILE_DIALOG", "zenity"},
                             {"PATH", bin + ":" + std::getenv("PATH")}});
    }
    // The overlay is up once the selection's frame covers the first output's corner.
    bool WaitForOverlay() {
        return WaitForScreen(m_sway, m_sway.OutputName(0),
                             [](const Picture& p) { return p.At(1, 1) != Pattern1(1, 1); });
    }

    inline static const std::vector<SwayOutput> kOutputs = {{640, 480, 1, 0, 0},
                                                            {800, 600, 2, 640, 0}};
    // The tests' windows float at known places, without borders.
    static constexpr char kConfig[] =
        "default_border none\n"
        "default_floating_border none\n"
        "for_window [app_id=\"tessel-test-window\"] floating enable, "
        "resize set 200 150, move absolute position 100 100\n"
        "for_window [app_id=\"tessel-test-picture\"] floating enable, "
        "move absolute position 0 0";
    CHeadlessSway m_sway{kOutputs, kConfig};
    CTestPointer m_pointer{m_sway, /*pattern=*/true};
    std::string m_home;
};

}  // namespace tests::wayland
