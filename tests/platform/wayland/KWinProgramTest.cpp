// The real program on a headless KWin (one output, no X display), as a KDE Plasma user
// meets it: the frozen picture comes from KWin's screenshot service, the overlay is a
// layer-shell surface above everything, a dragged selection shows the frozen pixels
// exactly (at scale 1 and 2, and on two outputs at scales 1 and 2) and dims the rest,
// hovering a window selects it (KWin's window list, through its scripting), Completion
// leaves a copy that wl-paste reads after the program ended, a double-click saves through
// the save dialog, offline recognition shows its result window and copies a line, a pin
// stays where the selection was and moves when dragged, and a second start asks the
// running one for a new capture.
// Input comes from the tests' client through KWin's fake input; what is on screen is read
// back through the screenshot service too.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/platform/wayland/HeadlessKWin.h"
#include "tests/platform/wayland/PastedPicture.h"
#include "tests/platform/wayland/PatternPixel.h"
#include "tests/platform/wayland/RecognitionPicture.h"
#include "tests/platform/wayland/ScreenLooks.h"

namespace tests::wayland {
namespace {

namespace fs = std::filesystem;

constexpr int kEscape = 1;  // evdev KEY_ESC
constexpr std::uint32_t kWindowColour = 0xFFC02020u;

std::uint32_t Pattern(int x, int y) { return PatternPixel(0, x, y); }

// The screen is read back until it shows what is waited for (a frame of the program).
bool WaitForScreen(const CHeadlessKWin& kwin, const std::function<bool(const Picture&)>& condition,
                   int output = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const Picture picture = kwin.Screenshot(output);
        if (!picture.pixels.empty() && condition(picture)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Against the pattern of output number output.
int DifferingFromPattern(const Picture& p, const RECT& area, int output = 0) {
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            differing += p.At(x, y) != PatternPixel(output, x, y);
    return differing;
}

class KWinProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_kwin = std::make_unique<CHeadlessKWin>(640, 480, m_nScale, m_nOutputs);
        if (!m_kwin->Started()) GTEST_SKIP() << "No headless KWin here: " << m_kwin->Error();
        if (m_nSecondScale > 1) {
            ASSERT_TRUE(m_kwin->SetOutputScale(1, m_nSecondScale));
        }
        m_pointer = std::make_unique<CTestPointer>(m_kwin->Start({WL_TEST_CLIENT_BINARY, "--pattern"}));
        ASSERT_TRUE(m_pointer->Ready());
        // Away from where the tests look: the magnifier follows the pointer.
        ASSERT_TRUE(m_pointer->Move(600, 440));
        m_home = m_kwin->RuntimeDir() + "/../program";
        fs::create_directories(m_home + "/run");
        chmod((m_home + "/run").c_str(), 0700);
    }
    // extra adds to the program's environment.
    CChild StartProgram(const std::map<std::string, std::string>& extra = {}) {
        std::map<std::string, std::string> env = {{"DISPLAY", ""},
                                                  {"XDG_RUNTIME_DIR", m_home + "/run"},
                                                  {"XDG_CONFIG_HOME", m_home + "/config"},
                                                  {"HOME", m_home}};
        for (const auto& [key, value] : extra) env[key] = value;
        return m_kwin->Start({TESSELSHOT_BINARY, "userID=1"}, env);
    }
    // The overlay is up once the selection's frame covers the output's corner.
    bool WaitForOverlay() {
        return WaitForScreen(*m_kwin, [](const Picture& p) { return p.At(1, 1) != Pattern(1, 1); });
    }
    bool PressEscape() { return m_pointer->KeyDown(kEscape) && m_pointer->KeyUp(kEscape); }
    bool Drag(POINT from, POINT to) {
        return m_pointer->Move(from.x, from.y) && m_pointer->Press() &&
               m_pointer->Move((from.x + to.x) / 2, (from.y + to.y) / 2) &&
               m_pointer->Move(to.x, to.y) && m_pointer->Release();
    }

    // Output number output shows the frozen pattern exactly inside and dimmed at outside
    // (a picture width pixels wide, where width is given); why says what was seen last.
    bool WaitForFrozenInside(int output, const RECT& inside, POINT outside, std::string& why,
                             int width = 0) {
        return WaitForScreen(*m_kwin, [&](const Picture& p) {
            if (width && p.width != width)
                return why = "output " + std::to_string(output) + " is " + std::to_string(p.width) +
                             " wide",
                       false;
            const int differing = DifferingFromPattern(p, inside, output);
            why = std::to_string(differing) + " pixels differ on output " + std::to_string(output);
            return Darker(p.At(outside.x, outside.y), PatternPixel(output, outside.x, outside.y)) &&
                   differing == 0;
        }, output);
    }
    int m_nScale = 1;
    int m_nOutputs = 1;
    int m_nSecondScale = 1;  // the second output's, set after KWin has started
    std::unique_ptr<CHeadlessKWin> m_kwin;
    std::unique_ptr<CTestPointer> m_pointer;
    std::string m_home;
};

TEST_F(KWinProgramTest, CompletionCopiesTheSelectionAndTheCopyOutlivesTheProgram) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(Drag({100, 100}, {300, 250}));
    POINT button{-1, -1};
    ASSERT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        button = FindCompletionButton(p, 0, p.width);  // the toolbar may stand out on the right
        return button.x >= 0;
    }));
    ASSERT_TRUE(m_pointer->Move(button.x, button.y));
    ASSERT_TRUE(m_pointer->Press());
    ASSERT_TRUE(m_pointer->Release());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);

    // Pasted after the program has ended: the selection's frozen pixels, exactly.
    const std::string png = m_kwin->Run({"wl-paste", "--no-newline", "--type", "image/png"}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(PastedPixelsDiffering(png, 201, 151, [](int x, int y) { return Pattern(100 + x, 100 + y); }), 0);
}

TEST_F(KWinProgramTest, HoveringAWindowSelectsItAndDimsTheRest) {
    // KWin centres a new window: 200 x 150 at (220, 165) on the 640 x 480 output.
    ASSERT_TRUE(m_pointer->ShowWindow());
    ASSERT_TRUE(WaitForScreen(*m_kwin, [](const Picture& p) { return p.At(320, 240) == kWindowColour; }));
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(m_pointer->Move(300, 200));
    ASSERT_TRUE(m_pointer->Move(310, 210));
    // The window shows as it was (away from its frame and the magnifier); around it the
    // screen is dimmed.
    ASSERT_TRUE(WaitForScreen(*m_kwin, [](const Picture& p) {
        return p.At(230, 175) == kWindowColour && p.At(410, 175) == kWindowColour &&
               Darker(p.At(200, 240), Pattern(200, 240)) && Darker(p.At(500, 400), Pattern(500, 400));
    }));
    ASSERT_TRUE(PressEscape());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

TEST_F(KWinProgramTest, APinShowsTheSelectionWhereItWasAndMovesWhenDragged) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(Drag({100, 100}, {300, 250}));
    POINT completion{-1, -1};
    ASSERT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        completion = FindCompletionButton(p, 0, p.width);
        return completion.x >= 0;
    }));
    const POINT pin = ToolbarButton(completion, 9, 1);  // "Screenshot preview"
    ASSERT_TRUE(m_pointer->Move(pin.x, pin.y));
    ASSERT_TRUE(m_pointer->Press());
    ASSERT_TRUE(m_pointer->Release());
    ASSERT_TRUE(m_pointer->Move(600, 440));  // the cursor out of the way
    // The overlay is gone (the desktop undimmed) and the frozen selection stays where it
    // was, with its soft shadow just outside its left edge.
    const RECT inside{105, 105, 295, 245};
    std::string why;
    ASSERT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        const int differing = DifferingFromPattern(p, inside);
        why = std::to_string(differing) + " pixels differ";
        return p.At(500, 120) == Pattern(500, 120) && p.At(98, 170) != Pattern(98, 170) &&
               differing == 0;
    })) << why;
    // Dragged by 40, 30: the same pixels there.
    ASSERT_TRUE(m_pointer->Move(200, 170));
    ASSERT_TRUE(m_pointer->Press());
    ASSERT_TRUE(m_pointer->Move(210, 180));
    ASSERT_TRUE(m_pointer->Move(240, 200));
    ASSERT_TRUE(m_pointer->Release());
    ASSERT_TRUE(m_pointer->Move(600, 440));
    EXPECT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        int differing = 0;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x)
                differing += p.At(x + 40, y + 30) != Pattern(x, y);
        why = std::to_string(differing) + " pixels differ";
        return differing == 0;
    })) << why;
    EXPECT_FALSE(program.WaitExit(0));
}

TEST_F(KWinProgramTest, ASecondStartAsksTheRunningOneAndEnds) {
    CChild first = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(m_pointer->Mark());  // under the first overlay, so not on screen
    CChild second = StartProgram();
    int status = -1;
    ASSERT_TRUE(second.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
    // The first one's new overlay froze the screen as it is now.
    EXPECT_TRUE(WaitForScreen(*m_kwin, [](const Picture& p) {
        return p.At(320, 320) == CTestPointer::kMarkColour && p.At(1, 1) != Pattern(1, 1);
    }));
    EXPECT_FALSE(first.WaitExit(0));
    ASSERT_TRUE(PressEscape());
    ASSERT_TRUE(first.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

// The save dialog (a stand-in for zenity, found first on the path, that answers a new
// file's name at once) after a double-click inside the selection: the file holds the
// selection's frozen pixels, and the program has ended.
TEST_F(KWinProgramTest, ADoubleClickSavesTheSelectionThroughTheDialog) {
    const std::string bin = m_home + "/bin", saved = m_home + "/saved.png";
    fs::create_directories(bin);
    std::ofstream(bin + "/zenity") << "#!/bin/sh\necho '" << saved << "'\n";
    chmod((bin + "/zenity").c_str(), 0755);
    CChild program = StartProgram({{"TESSELSHOT_FILE_DIALOG", "zenity"},
                                   {"PATH", bin + ":" + std::getenv("PATH")}});
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(Drag({100, 100}, {300, 250}));
    ASSERT_TRUE(WaitForScreen(*m_kwin, [](const Picture& p) {
        return FindCompletionButton(p, 0, p.width).x >= 0;
    }));
    ASSERT_TRUE(m_pointer->Move(200, 170));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_pointer->Press() && m_pointer->Release());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(20000, &status));
    EXPECT_EQ(status, 0);
    std::ifstream in(saved, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(PastedPixelsDiffering(png, 201, 151, [](int x, int y) { return Pattern(100 + x, 100 + y); }), 0);
}

// Text recognition offline: a picture of two lines of text fills the output (KWin centres
// its window), both lines are selected and the toolbar's recognition button pressed; the
// result window shows the region darkened where it was, then the lines in white where
// their text is; a click on a line opens its menu, whose "Copy" puts the line on the
// clipboard, pasted after Escape has ended the program.
TEST_F(KWinProgramTest, OfflineRecognitionShowsTheLinesWhereTheTextIsAndCopiesOne) {
    const std::string picture = m_home + "/picture.raw";
    ASSERT_TRUE(WriteRecognitionPicture(picture));
    ASSERT_TRUE(m_pointer->ShowPicture(picture, 640, 480));
    ASSERT_TRUE(WaitForScreen(*m_kwin, [](const Picture& p) {
        return p.At(600, 400) == 0xFFFFFFFFu && p.At(1, 1) == 0xFFFFFFFFu;
    }));
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForScreen(*m_kwin, [](const Picture& p) { return p.At(1, 1) != 0xFFFFFFFFu; }));
    ASSERT_TRUE(Drag({10, 10}, {400, 150}));
    POINT completion{-1, -1};
    ASSERT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        completion = FindCompletionButton(p, 10, 401);
        return completion.x >= 0 && completion.y > 150;
    }));
    const POINT recognise = ToolbarButton(completion, 7, 1);  // "Print recognition"
    ASSERT_TRUE(m_pointer->Move(recognise.x, recognise.y));
    ASSERT_TRUE(m_pointer->Press());
    ASSERT_TRUE(m_pointer->Release());
    ASSERT_TRUE(m_pointer->Move(600, 440));  // the cursor out of the way
    // The region darkened by black at 154/255, then the lines in white where they were,
    // nothing bright between them, and beside the window the screen as it is.
    std::string why;
    ASSERT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        why = std::to_string(CountBright(p, kStatusBox)) + " " +
              std::to_string(CountBright(p, kFirstLine)) + " " +
              std::to_string(CountBright(p, kSecondLine));
        return p.At(380, 140) == 0xFF656565u && CountBright(p, kStatusBox) < 50 &&
               CountBright(p, kFirstLine) > 100 && CountBright(p, kSecondLine) > 100;
    })) << why;
    const Picture shown = m_kwin->Screenshot();
    EXPECT_LT(CountBright(shown, RECT{20, 50, 390, 68}), 20);
    EXPECT_EQ(shown.At(500, 300), 0xFFFFFFFFu);
    // A click on the first line opens the menu 10 pixels right of the pointer: its rows of
    // 30 pixels inside a 7-pixel shadow; "Copy" is the first.
    ASSERT_TRUE(m_pointer->Move(60, 33));
    ASSERT_TRUE(m_pointer->Press());
    ASSERT_TRUE(m_pointer->Release());
    ASSERT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        // The menu's row colour 0xEBF2F9 seen through its alpha: within 16 of each channel.
        const std::uint32_t c = p.At(60 + 10 + 7 + 10, 33 + 7 + 3);
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        why = std::to_string(c);
        return std::abs(r - 0xEB) <= 16 && std::abs(g - 0xF2) <= 16 && std::abs(b - 0xF9) <= 16;
    })) << why;
    ASSERT_TRUE(m_pointer->Move(60 + 10 + 7 + 60, 33 + 7 + 15));
    ASSERT_TRUE(m_pointer->Press());
    ASSERT_TRUE(m_pointer->Release());
    const auto pasted = [&] {
        int status = -1;
        const std::string copied = m_kwin->Run({"wl-paste", "--no-newline"}, &status);
        return status == 0 ? copied : std::string();
    };
    std::string copied;
    ASSERT_TRUE(WaitForScreen(*m_kwin, [&](const Picture&) {
        return (copied = pasted()) == "Hello World from Lumora";
    })) << copied;
    ASSERT_TRUE(PressEscape());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pasted(), "Hello World from Lumora");
}

// At scales 1 and 2: the frozen picture in the output's own pixels, exactly.
class KWinProgramAtScaleTest : public KWinProgramTest, public ::testing::WithParamInterface<int> {
protected:
    KWinProgramAtScaleTest() { m_nScale = GetParam(); }
};

TEST_P(KWinProgramAtScaleTest, ADraggedSelectionOverTheFrozenScreenThenEscape) {
    const int s = GetParam();
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    // Logical (100, 100) to (300, 250), the output's pixels s times that.
    ASSERT_TRUE(Drag({100, 100}, {300, 250}));
    // Outside the selection the frozen screen is dimmed; inside (away from the pointer's
    // magnifier and the toolbar below) it is the frozen screen's own pixels, exactly.
    std::string why;
    ASSERT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        if (p.width != 640 * s) return why = "the picture is " + std::to_string(p.width) + " wide", false;
        const int differing = DifferingFromPattern(p, RECT{110 * s, 110 * s, 260 * s, 210 * s});
        why = std::to_string(differing) + " pixels differ inside";
        return Darker(p.At(50 * s, 50 * s), Pattern(50 * s, 50 * s)) &&
               Darker(p.At(500 * s, 120 * s), Pattern(500 * s, 120 * s)) && differing == 0;
    })) << why;
    ASSERT_TRUE(PressEscape());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
    // The desktop is back.
    EXPECT_TRUE(WaitForScreen(*m_kwin, [&](const Picture& p) {
        return p.At(50 * s, 50 * s) == Pattern(50 * s, 50 * s);
    }));
}

INSTANTIATE_TEST_SUITE_P(Scales, KWinProgramAtScaleTest, ::testing::Values(1, 2));

// Two outputs side by side, (0, 0) and (640, 0): one overlay over both, and a selection
// across the edge between them shows each output's frozen pixels exactly.
class KWinProgramOnTwoOutputsTest : public KWinProgramTest {
protected:
    KWinProgramOnTwoOutputsTest() { m_nOutputs = 2; }
};

TEST_F(KWinProgramOnTwoOutputsTest, ASelectionAcrossBothOutputsShowsTheirFrozenPixels) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(Drag({540, 100}, {740, 250}));
    std::string why;
    ASSERT_TRUE(WaitForFrozenInside(0, RECT{550, 110, 630, 240}, POINT{500, 120}, why)) << why;
    ASSERT_TRUE(WaitForFrozenInside(1, RECT{10, 110, 60, 200}, POINT{300, 120}, why)) << why;
    ASSERT_TRUE(PressEscape());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

// The second output at scale 2 beside the first at scale 1, (0, 0) 640 x 480 and (640, 0)
// 320 x 240 logical: the program's pixels are twice the logical ones, the first output's
// picture is doubled onto them and shown halved again by KWin, the second's is one to one.
// A selection across both shows each output's own pixels exactly.
class KWinProgramAtMixedScalesTest : public KWinProgramTest {
protected:
    KWinProgramAtMixedScalesTest() {
        m_nOutputs = 2;
        m_nSecondScale = 2;
    }
};

TEST_F(KWinProgramAtMixedScalesTest, ASelectionAcrossBothOutputsShowsTheirOwnPixelsExactly) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(Drag({540, 100}, {760, 230}));
    std::string why;
    ASSERT_TRUE(WaitForFrozenInside(0, RECT{550, 110, 630, 220}, POINT{500, 120}, why)) << why;
    // Logical (650, 110) to (700, 215) in the second output's own pixels.
    ASSERT_TRUE(WaitForFrozenInside(1, RECT{20, 220, 120, 430}, POINT{500, 100}, why, 640)) << why;
    ASSERT_TRUE(PressEscape());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tests::wayland
