// Saving from the overlay on a headless sway through zenity's save dialog, a real Wayland
// client the overlay steps behind while it is shown: the file holds the selection's
// frozen pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "annotation/CImage.h"
#include "tests/platform/wayland/ProgramOnSway.h"
#include "ui/PngDecode.h"

namespace tests::wayland {
namespace {

constexpr char kDialogTitle[] = "Select the path to save *.png file";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WaylandSaveTest : public ProgramOnSwayTest {
protected:
    // zenity's dialog, never a portal of the session the tests run in, and without the
    // accessibility bus it would wait for.
    CChild StartWithZenity() {
        return StartProgram({{"TESSELSHOT_FILE_DIALOG", "zenity"}, {"NO_AT_BRIDGE", "1"}});
    }
    // True once the window of this title has the keyboard (sway's tree: the last
    // "focused" before a node's name is that node's own).
    bool WaitForFocusedWindow(const std::string& title) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string tree = m_sway.Msg({"-t", "get_tree"});
            const std::size_t name = tree.find("\"name\": \"" + title + "\"");
            const std::size_t focused = tree.rfind("\"focused\": ", name);
            if (name != std::string::npos && focused != std::string::npos &&
                tree.compare(focused + 11, 4, "true") == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Types a path into the focused dialog's name field and accepts it. Enter comes from
    // the tests' own keyboard: GTK takes wtype's Return for no key it acts on.
    void TypePath(const std::string& path) {
        int status = -1;
        m_sway.Run({"wtype", "-M", "ctrl", "a", "-m", "ctrl", path}, &status);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(m_pointer.KeyDown(kEnterKey));
        ASSERT_TRUE(m_pointer.KeyUp(kEnterKey));
    }
    static constexpr int kEnterKey = 28;  // KEY_ENTER
};

// Output 2's pixels (120, 100) to (520, 500), as SelectOnSecondOutput selects them.
bool IsTheSelection(const std::string& png) {
    CImage image;
    if (!DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), image) ||
        image.GetWidth() != 401 || image.GetHeight() != 401)
        return false;
    for (int y = 0; y < 401; ++y)
        for (int x = 0; x < 401; ++x) {
            const BYTE* bgr = image.GetPixelAddress(x, y);
            const std::uint32_t rgb = 0xFF000000u | (std::uint32_t(bgr[2]) << 16) |
                                      (std::uint32_t(bgr[1]) << 8) | bgr[0];
            if (rgb != Pattern2(120 + x, 100 + y)) return false;
        }
    return true;
}

TEST_F(WaylandSaveTest, ADoubleClickSavesTheSelectionThroughTheDialog) {
    CChild program = StartWithZenity();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_GE(SelectOnSecondOutput(m_pointer, m_sway).x, 0);
    ASSERT_TRUE(m_pointer.Move(800, 150));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_pointer.Press() && m_pointer.Release());
    ASSERT_TRUE(WaitForFocusedWindow(kDialogTitle)) << m_sway.Msg({"-t", "get_tree"});
    const std::string path = m_home + "/saved";
    TypePath(path);
    int status = -1;
    ASSERT_TRUE(program.WaitExit(20000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(IsTheSelection(ReadFile(path + ".png")));
}

}  // namespace
}  // namespace tests::wayland
