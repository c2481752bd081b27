// Saving from the overlay on a headless sway through zenity's save dialog, a real Wayland
// client the overlay steps behind while it is shown: the file holds the selection's
// frozen pixels. With a stand-in dialog that answers at once: a file the name reaches
// with ".png" added is asked about first, in the program's question where it places it; a
// save that fails shows why, in a notice above the overlay until the next click, and the
// capture stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/wayland/ProgramOnSway.h"

namespace tests::wayland {
namespace {

constexpr char kDialogTitle[] = "Select the path to save *.png file";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The question, 708 x 348 with its 14-pixel shadow, does not fit on the work area (the
// first output) centred on its parent (the overlay): it is centred on the work area, at
// (286, 306), logical (143, 153); its panel from 7 logical units inside that.
constexpr RECT kQuestionPanel{150, 160, 490, 320};
constexpr POINT kQuestionYes{369, 299};  // the centre of "确定", logical
constexpr std::uint32_t kPanelColour = 0xFFEBF2F9;

class WaylandSaveTest : public WaylandProgramTest {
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
    // Selects output 2's pixels (120, 100) to (520, 500) and double-clicks inside them.
    void SelectAndDoubleClick() {
        ASSERT_TRUE(WaitForOverlay());
        ASSERT_GE(SelectOnSecondOutput(m_pointer, m_sway).x, 0);
        ASSERT_TRUE(m_pointer.Move(800, 150));
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_pointer.Press() && m_pointer.Release());
    }
    // Selects, double-clicks and gives zenity's dialog path.
    void SaveAs(const std::string& path) {
        SelectAndDoubleClick();
        ASSERT_TRUE(WaitForFocusedWindow(kDialogTitle));
        // Drawn, it reads keys: its light grey, tiled over the first output, hides the
        // dimmed screen.
        ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [](const Picture& p) {
            return MostlyBright(p, RECT{200, 150, 440, 330});
        }));
        TypePath(path);
    }
    // The question's panel on the first output, with the dimmed screen beside it.
    bool WaitForQuestion() {
        return WaitForScreen(m_sway, "HEADLESS-1", [](const Picture& p) {
            const RECT& r = kQuestionPanel;
            return p.At(r.left + 1, r.top + 1) == kPanelColour &&
                   p.At(r.right - 2, r.bottom - 2) == kPanelColour &&
                   p.At(r.left + 30, r.bottom - 10) == kPanelColour &&
                   Darker(p.At(r.right + 12, r.top + 40), Pattern1(r.right + 12, r.top + 40));
        });
    }
    // TESSEL_WL_SCREENSHOTS=folder keeps a picture of an output at this point.
    void Screenshot(const std::string& name, const std::string& output = "HEADLESS-1") {
        if (const char* folder = std::getenv("TESSEL_WL_SCREENSHOTS"))
            m_sway.Run({"grim", "-o", output, std::string(folder) + "/" + name});
    }
};


TEST_F(WaylandSaveTest, ADoubleClickSavesTheSelectionThroughTheDialog) {
    CChild program = StartWithZenity();
    SaveAs(m_home + "/saved");
    int status = -1;
    ASSERT_TRUE(program.WaitExit(20000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DifferingFromTheSelection(ReadFile(m_home + "/saved.png")), 0);
}

TEST_F(WaylandSaveTest, AFileReachedByAddingPngIsReplacedOnlyOnceTheQuestionIsAnswered) {
    const std::string file = m_home + "/older.png";
    { std::ofstream(file) << "the old picture"; }
    CChild program = StartWithDialogAnswering(m_home + "/older");
    SelectAndDoubleClick();
    const bool asked = WaitForQuestion();
    Screenshot("question.png");
    ASSERT_TRUE(asked);
    EXPECT_EQ(ReadFile(file), "the old picture");
    ASSERT_TRUE(m_pointer.Move(kQuestionYes.x, kQuestionYes.y));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(20000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DifferingFromTheSelection(ReadFile(file)), 0);
}

// The question takes the keys while it is up, as on X11: Escape and Enter both answer
// no; the file stays and the capture goes on, with the keyboard (Escape then ends it).
class QuestionKeysTest : public WaylandSaveTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuestionKeysTest, AKeyAnswersTheQuestionNo) {
    const std::string file = m_home + "/older.png";
    { std::ofstream(file) << "the old picture"; }
    CChild program = StartWithDialogAnswering(m_home + "/older");
    SelectAndDoubleClick();
    ASSERT_TRUE(WaitForQuestion());
    ASSERT_TRUE(m_pointer.KeyDown(GetParam()));
    ASSERT_TRUE(m_pointer.KeyUp(GetParam()));
    // Gone, it leaves the overlay's dimmed screen where it was.
    const POINT at{kQuestionPanel.left + 1, kQuestionPanel.top + 1};
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [&](const Picture& p) {
        return Darker(p.At(at.x, at.y), Pattern1(at.x, at.y));
    })) << "the capture goes on";
    EXPECT_FALSE(program.WaitExit(0)) << "the capture goes on";
    EXPECT_EQ(ReadFile(file), "the old picture");
    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(program.WaitExit(20000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(file), "the old picture");
}

// Linux input codes.
INSTANTIATE_TEST_SUITE_P(EscapeAndEnter, QuestionKeysTest, ::testing::Values(1, 28),
                         [](const auto& info) { return info.param == 1 ? "Escape" : "Enter"; });

TEST_F(WaylandSaveTest, AFailedSaveShowsWhyAboveTheOverlayUntilTheNextClick) {
    // The name with ".png" added is a folder: asked about, it cannot be replaced.
    const std::string folder = m_home + "/folder.png";
    std::filesystem::create_directories(folder);
    CChild program = StartWithDialogAnswering(m_home + "/folder");
    SelectAndDoubleClick();
    ASSERT_TRUE(WaitForQuestion());
    ASSERT_TRUE(m_pointer.Move(kQuestionYes.x, kQuestionYes.y));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    // The notice beside the pointer at program pixels (738, 598): its reason is long, so it
    // lies left of it, its right edge 30 pixels away, at logical x 354; 46 units high; its
    // panel 7 units inside that.
    const RECT panel{200, 306, 347, 338};
    const bool shown = WaitForScreen(m_sway, "HEADLESS-1",
                                     [&](const Picture& p) { return MostlyBright(p, panel); });
    Screenshot("save-failed.png");
    ASSERT_TRUE(shown);
    EXPECT_FALSE(program.WaitExit(0)) << "a failed save keeps the capture";
    // A click inside the selection puts the notice away; the overlay is back, with the
    // keyboard: Escape ends it.
    ASSERT_TRUE(m_pointer.Move(800, 150));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1",
                              [&](const Picture& p) { return !MostlyBright(p, panel); }));
    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(program.WaitExit(20000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// The failure's notice opens beside the pointer near the second output's bottom edge
// (the first output, the work area, reaches lower): it is placed above the pointer,
// inside that output, instead of crossing its edge, where it would be cut.
TEST_F(WaylandSaveTest, ANoticeNearAnOutputsEdgeIsPlacedInsideIt) {
    // A folder of the name: the save fails without a question, and the reason is short
    // enough for the notice to fit on the output, 392 units wide of its 400.
    std::filesystem::create_directories(m_home + "/folder.png");
    CChild program = StartWithDialogAnswering(m_home + "/folder.png");
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(SaveNearTheSecondOutputsCorner(m_pointer, m_sway));
    // The notice, 46 units high, its bottom at the pointer's row (its panel 7 units inside
    // that, rows 502 to 566 of output 2's pixels), against the output's left edge: it
    // fits neither right nor left of the pointer.
    const RECT panel{420, 506, 560, 562};
    const bool shown = WaitForScreen(m_sway, "HEADLESS-2",
                                     [&](const Picture& p) { return MostlyBright(p, panel); });
    Screenshot("notice-at-the-edge.png", "HEADLESS-2");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(MostlyBright(m_sway.Grim("HEADLESS-2"), RECT{420, 584, 560, 600}))
        << "nothing of it below the pointer";
    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(program.WaitExit(20000, &status));
}

}  // namespace
}  // namespace tests::wayland
