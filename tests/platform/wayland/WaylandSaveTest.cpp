// Saving from the overlay on a headless sway through each real save dialog, zenity's and
// the desktop portal's (xdg-desktop-portal with its GTK back end drawing on the same sway),
// a Wayland client the overlay steps behind while it is shown: the file holds the
// selection's frozen pixels, a cancel brings the overlay back as it was, and a file of the
// name chosen is asked about before it is replaced. With a stand-in dialog that answers at
// once: a file the name reaches with ".png" added is asked about first, in the program's
// question where it places it; a save that fails shows why, in a notice above the overlay
// until the next click, and the capture stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/PortalSessionBus.h"
#include "tests/ProposedFileNames.h"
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
    // The dialog of that name ("zenity" or "portal"): the portal on a session bus of the
    // test's own, where it sees only its GTK back end, which draws on this sway.
    CChild StartWithDialog(const std::string& dialog) {
        if (dialog == "zenity") return StartWithZenity();
        m_bus = std::make_unique<tests::PortalSessionBus>(
            m_home, std::map<std::string, std::string>{{"WAYLAND_DISPLAY", m_sway.DisplayPath()}});
        return StartProgram(
            {{"TESSELSHOT_FILE_DIALOG", "portal"}, {"DBUS_SESSION_BUS_ADDRESS", m_bus->Address()}});
    }
    // The name of the window with the keyboard as sway's tree gives it (a JSON string, or
    // null), empty when no window has it (a node's type comes before its "focused", its
    // name after).
    std::string FocusedWindowName() const {
        const std::string tree = m_sway.Msg({"-t", "get_tree"});
        const std::size_t focused = tree.find("\"focused\": true");
        if (focused == std::string::npos) return {};
        const std::size_t type = tree.rfind("\"type\": ", focused);
        const std::size_t name = tree.find("\"name\": ", focused);
        if (type == std::string::npos || name == std::string::npos ||
            (tree.compare(type + 8, 5, "\"con\"") != 0 &&
             tree.compare(type + 8, 14, "\"floating_con\"") != 0))
            return {};
        const std::size_t value = name + 8;
        return tree.substr(value, tree.find_first_of(",\n", value) - value);
    }
    // True once the window of this title has the keyboard.
    bool WaitForFocusedWindow(const std::string& title) {
        return WaitForFocus([&](const std::string& name) { return name == "\"" + title + "\""; });
    }
    // True once a window whose name matches has the keyboard.
    bool WaitForFocus(const std::function<bool(const std::string&)>& matches) {
        return WaitFor([&] { return matches(FocusedWindowName()); }, 20000);
    }
    // The dialog's question, a window of its own with the keyboard, named otherwise.
    bool WaitForTheDialogsQuestion() {
        return WaitForFocus([](const std::string& name) {
            return !name.empty() && name != std::string("\"") + kDialogTitle + "\"";
        });
    }
    // A key of the tests' own keyboard: GTK takes wtype's Return for no key it acts on.
    void PressKey(int key) {
        ASSERT_TRUE(m_pointer.KeyDown(key));
        ASSERT_TRUE(m_pointer.KeyUp(key));
    }
    static constexpr int kEscapeKey = 1, kEnterKey = 28;  // KEY_ESC, KEY_ENTER
    // Types a path into the focused dialog's name field and accepts it.
    void TypePath(const std::string& path) {
        int status = -1;
        m_sway.Run({"wtype", "-M", "ctrl", "a", "-m", "ctrl", path}, &status);
        ASSERT_EQ(status, 0);
        PressKey(kEnterKey);
    }
    // Selects output 2's pixels (120, 100) to (520, 500), the pointer left inside them.
    void Select() {
        ASSERT_TRUE(WaitForOverlay());
        ASSERT_GE(SelectOnSecondOutput(m_pointer, m_sway).x, 0);
        ASSERT_TRUE(m_pointer.Move(800, 150));
    }
    // Selects and double-clicks inside the selection.
    void SelectAndDoubleClick() {
        Select();
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_pointer.Press() && m_pointer.Release());
    }
    // Double-clicks inside the selection; true once the dialog is there, above the
    // overlay, and reads keys.
    bool OpenDialog() {
        for (int i = 0; i < 2; ++i)
            if (!m_pointer.Press() || !m_pointer.Release()) return false;
        // Drawn, it reads keys: its light grey, tiled over the output the compositor puts
        // it on (the one it last focused), hides the dimmed screen.
        const auto drawn = [&] {
            return MostlyBright(m_sway.Grim(m_sway.OutputName(0)), RECT{320, 150, 560, 330}) ||
                   MostlyBright(m_sway.Grim(m_sway.OutputName(1)), RECT{300, 250, 500, 350});
        };
        return WaitForFocusedWindow(kDialogTitle) && WaitFor(drawn, 20000);
    }
    bool DialogShown() const {
        return m_sway.Msg({"-t", "get_tree"})
                   .find(std::string("\"name\": \"") + kDialogTitle + "\"") != std::string::npos;
    }
    // A window on the first output (its top left quarter) under the overlay: it shows
    // undimmed while the overlay is behind the windows, so the overlay that looks as it
    // did is above them again, with the keyboard.
    void ShowAWindowFirst() { ASSERT_TRUE(m_pointer.ShowWindow()); }
    // Once the dialog has gone, the overlay shows what it showed before (the compositor
    // shows the overlay's cursor again once the pointer moves over it).
    void ExpectTheOverlayBackAsBefore(const std::vector<Picture>& before) {
        ASSERT_TRUE(WaitFor([&] { return !DialogShown(); }, 20000)) << "the dialog has gone";
        ASSERT_TRUE(m_pointer.Move(801, 151) && m_pointer.Move(800, 150));
        const bool back = WaitFor([&] { return Screens() == before; }, 20000);
        Screenshot("after-cancel.png", m_sway.OutputName(1));
        ASSERT_TRUE(back) << "the overlay is back as it was";
    }
    // Escape, typed into the overlay, ends the capture: the overlay has the keyboard.
    void ExpectEscapeToEnd(CChild& program) {
        int status = -1;
        m_sway.Run({"wtype", "-k", "Escape"}, &status);
        ASSERT_TRUE(program.WaitExit(20000, &status)) << "the overlay has the keyboard";
        EXPECT_EQ(status, 0);
    }
    // Selects, double-clicks and gives the dialog path.
    void SaveAs(const std::string& path) {
        Select();
        ASSERT_TRUE(OpenDialog());
        TypePath(path);
    }
    // The question's panel on the first output, with the dimmed screen beside it.
    static bool ShowsQuestion(const Picture& p) {
        const RECT& r = kQuestionPanel;
        return p.At(r.left + 1, r.top + 1) == kPanelColour &&
               p.At(r.right - 2, r.bottom - 2) == kPanelColour &&
               p.At(r.left + 30, r.bottom - 10) == kPanelColour &&
               Darker(p.At(r.right + 12, r.top + 40), Pattern1(r.right + 12, r.top + 40));
    }
    bool WaitForQuestion() { return WaitForScreen(m_sway, "HEADLESS-1", ShowsQuestion); }
    // TESSEL_WL_SCREENSHOTS=folder keeps a picture of an output at this point.
    void Screenshot(const std::string& name, const std::string& output = "HEADLESS-1") {
        if (const char* folder = std::getenv("TESSEL_WL_SCREENSHOTS"))
            m_sway.Run({"grim", "-o", output, std::string(folder) + "/" + name});
    }
    // Both outputs' pixels.
    std::vector<Picture> Screens() const {
        return {m_sway.Grim(m_sway.OutputName(0)), m_sway.Grim(m_sway.OutputName(1))};
    }

    std::unique_ptr<tests::PortalSessionBus> m_bus;  // the portal's, while a test uses it
};

// The same for each real dialog.
class SaveDialogTest : public WaylandSaveTest, public ::testing::WithParamInterface<std::string> {};

INSTANTIATE_TEST_SUITE_P(Dialogs, SaveDialogTest, ::testing::Values("zenity", "portal"),
                         [](const auto& info) { return info.param; });

TEST_P(SaveDialogTest, ADoubleClickSavesTheSelectionThroughTheDialog) {
    CChild program = StartWithDialog(GetParam());
    SaveAs(m_home + "/saved");
    int status = -1;
    ASSERT_TRUE(program.WaitExit(20000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DifferingFromTheSelection(ReadFile(m_home + "/saved.png")), 0);
}

// Cancelled, the dialog goes and the overlay comes back above everything, showing what it
// showed before, with the keyboard; again each time.
TEST_P(SaveDialogTest, CancellingReturnsToTheOverlayAsItWas) {
    ShowAWindowFirst();
    CChild program = StartWithDialog(GetParam());
    Select();
    const std::vector<Picture> before = Screens();
    Screenshot("before-dialog.png", m_sway.OutputName(1));
    for (int cancel = 1; cancel <= 3; ++cancel) {
        SCOPED_TRACE("cancel " + std::to_string(cancel));
        ASSERT_TRUE(OpenDialog()) << "the dialog above the overlay";
        PressKey(kEscapeKey);
        ExpectTheOverlayBackAsBefore(before);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(program.WaitExit(0)) << "cancelling does not end the capture";
    }
    ExpectEscapeToEnd(program);
}

// Double-clicked twice in a row (the dialog is slow to come), the selection opens one
// dialog: while it is open the overlay beside it takes no clicks. Once it is cancelled the
// overlay is back as it was, with the keyboard, and no dialog is left.
TEST_P(SaveDialogTest, ASecondDoubleClickOpensNoSecondDialog) {
    ShowAWindowFirst();
    CChild program = StartWithDialog(GetParam());
    Select();
    const std::vector<Picture> before = Screens();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_pointer.Press() && m_pointer.Release());
    ASSERT_TRUE(OpenDialog());
    PressKey(kEscapeKey);
    ExpectTheOverlayBackAsBefore(before);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(DialogShown()) << "no dialog is left";
    ExpectEscapeToEnd(program);
}

// The dialog asks before it lets a file of the name chosen be replaced: answered no, the
// files stay and the dialog with them; answered yes, the picture replaces the file of the
// name with ".png", and nothing else. The name is the one proposed, in the folder the
// dialog starts in (the home here), taken as it is: a typed name that a file has meets
// the chooser's completion, which may take the Enter. A name without ".png" gets it from
// the program, which asks about that file in its own question.
TEST_P(SaveDialogTest, AFileOfTheNameChosenIsAskedAboutBeforeItIsReplaced) {
    CChild program = StartWithDialog(GetParam());
    Select();
    const std::vector<std::string> asIs = tests::FilesOfProposedNames(m_home, "", "PRECIOUS");
    const std::vector<std::string> withPng =
        tests::FilesOfProposedNames(m_home, ".png", "PRECIOUS");
    ASSERT_TRUE(OpenDialog());
    PressKey(kEnterKey);  // the name proposed
    ASSERT_TRUE(WaitForTheDialogsQuestion()) << "the dialog asks before replacing the file";
    Screenshot("dialog-question.png");
    PressKey(kEscapeKey);  // no: back in the dialog
    ASSERT_TRUE(WaitForFocusedWindow(kDialogTitle));
    for (const std::string& file : asIs) EXPECT_EQ(ReadFile(file), "PRECIOUS") << file;
    PressKey(kEnterKey);
    ASSERT_TRUE(WaitForTheDialogsQuestion());
    PressKey(kEnterKey);  // yes, its default answer
    // The chooser may have completed the name to the one with ".png" itself (it completes
    // names it knows as it finds them); else the program asks about that file too.
    int status = -1;
    bool ended = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            ended = program.WaitExit(0, &status);
            return ended || ShowsQuestion(m_sway.Grim(m_sway.OutputName(0)));
        },
        20000));
    if (!ended) {
        for (const std::string& file : withPng) EXPECT_EQ(ReadFile(file), "PRECIOUS") << file;
        ASSERT_TRUE(m_pointer.Move(kQuestionYes.x, kQuestionYes.y));
        ASSERT_TRUE(m_pointer.Press());
        ASSERT_TRUE(m_pointer.Release());
        ASSERT_TRUE(program.WaitExit(20000, &status));
    }
    EXPECT_EQ(status, 0);
    int saved = 0;
    for (const std::string& file : withPng) {
        const std::string content = ReadFile(file);
        if (content == "PRECIOUS") continue;
        ++saved;
        EXPECT_EQ(DifferingFromTheSelection(content), 0) << file;
    }
    EXPECT_EQ(saved, 1) << "one file replaced by the picture";
    for (const std::string& file : asIs) EXPECT_EQ(ReadFile(file), "PRECIOUS") << file;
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
    // A window at logical (100, 100) to (300, 250), under the question: the overlay stepped
    // behind windows leaves it in view, back in front (with the keyboard) it dims it.
    ASSERT_TRUE(m_pointer.ShowWindow());
    constexpr std::uint32_t kWindowColour = 0xFFC02020u;
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1",
                              [](const Picture& p) { return p.At(200, 175) == kWindowColour; }));
    CChild program = StartWithDialogAnswering(m_home + "/older");
    SelectAndDoubleClick();
    ASSERT_TRUE(WaitForQuestion());
    ASSERT_TRUE(m_pointer.KeyDown(GetParam()));
    ASSERT_TRUE(m_pointer.KeyUp(GetParam()));
    // Gone, it leaves the overlay's dimmed screen where it was, the overlay in front again.
    const POINT at{kQuestionPanel.left + 1, kQuestionPanel.top + 1};
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [&](const Picture& p) {
        return Darker(p.At(at.x, at.y), kWindowColour);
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
