// The text tool with an input method on a headless sway. The tests' input method (a
// client of zwp_input_method_manager_v2, as fcitx5 is one) is switched on when the text
// box opens; its pre-edit shows at the box's caret, underlined; its commit string is typed
// into the box where the pre-edit was; the compositor is told where the caret is; the
// input method is switched off when the text is filed; the copied picture has the text.
// An input method that ends takes its pre-edit along. Without an input method, keys type
// into the box as they always did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "annotation/CImage.h"
#include "tests/platform/wayland/ProgramOnSway.h"
#include "ui/PngDecode.h"

namespace tests::wayland {
namespace {

constexpr std::uint32_t kBoxBorder = 0xFF646464;  // the edit box's one-pixel frame

// The selection and the text box on output 2, in its pixels (one to one with the
// program's at scale 2): the box opens at the click and keeps a margin of 6 logical units
// from the selection's last column and row.
constexpr RECT kSelection{120, 100, 521, 501};
constexpr RECT kBox{200, 200, 508, 488};
// How far the selection's frame and grips reach into it.
constexpr int kGrips = 12;
// Where the pointer waits while the test looks: right of the toolbar, off the selection.
constexpr POINT kAway{1000, 280};

// Output 2's pixel (x, y) as a point of the logical layout.
POINT Logical(int x, int y) {
    return POINT{640 + x / 2, y / 2};
}

// The longest run of one colour along a row inside the box (its frame left out): the
// pre-edit's underline, since the pattern under the box never repeats a pixel along a
// row. Empty when no run is longer than minimum.
RECT LongestRun(const Picture& p, int minimum) {
    RECT best{};
    for (int y = kBox.top + 1; y < kBox.bottom - 1; ++y)
        for (int x = kBox.left + 1; x < kBox.right - 1;) {
            int end = x + 1;
            while (end < kBox.right - 1 && p.At(end, y) == p.At(x, y)) ++end;
            if (end - x > minimum && end - x > best.right - best.left)
                best = RECT{x, y, end, y + 1};
            x = end;
        }
    return best;
}

// Pixels of [area) that differ between two pictures, leaving out one row and one column
// (the underline and the caret, which blinks).
int Differing(const Picture& a, const Picture& b, const RECT& area, int row, int column) {
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (y != row && std::abs(x - column) > 1) differing += a.At(x, y) != b.At(x, y);
    return differing;
}

// Pixels of [area) of output 2 that differ from its pattern.
int DifferingFromPattern(const Picture& p, const RECT& area) {
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) differing += p.At(x, y) != Pattern2(x, y);
    return differing;
}

// The cursor rectangles the program sent, from its protocol log (WAYLAND_DEBUG).
std::vector<RECT> CursorRectangles(const std::string& logPath) {
    std::ifstream log(logPath);
    const std::regex request(
        R"(-> zwp_text_input_v3@\d+\.set_cursor_rectangle\((-?\d+), (-?\d+), (-?\d+), (-?\d+)\))");
    std::vector<RECT> rects;
    std::string line;
    std::smatch m;
    while (std::getline(log, line))
        if (std::regex_search(line, m, request)) {
            const int x = std::stoi(m[1]), y = std::stoi(m[2]);
            rects.push_back(RECT{x, y, x + std::stoi(m[3]), y + std::stoi(m[4])});
        }
    return rects;
}

class WaylandTextInputTest : public WaylandProgramTest {
protected:
    void Click(POINT logical) {
        ASSERT_TRUE(m_pointer.Move(logical.x, logical.y));
        ASSERT_TRUE(m_pointer.Press());
        ASSERT_TRUE(m_pointer.Release());
    }
    // The program with the text tool chosen and a box opened at kBox's corner, its
    // protocol log in logPath when one is given.
    CChild StartTyping(const std::string& logPath = {}) {
        auto environment = ProgramEnvironment();
        if (!logPath.empty()) environment["WAYLAND_DEBUG"] = "client";
        CChild program = m_sway.Start({"sh", "-c", "exec \"$0\" userID=1 2>\"$1\"",
                                       TESSELSHOT_BINARY, logPath.empty() ? "/dev/null" : logPath},
                                      environment);
        EXPECT_TRUE(WaitForOverlay());
        m_completion = SelectOnSecondOutput(m_pointer, m_sway);
        EXPECT_GE(m_completion.x, 0);
        const POINT text = ToolbarButton(m_completion, 5, 2);
        Click(Logical(text.x, text.y));
        Click(Logical(kBox.left, kBox.top));
        EXPECT_TRUE(m_pointer.Move(kAway.x, kAway.y));
        EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [](const Picture& p) {
            return p.At(300, kBox.top) == kBoxBorder && p.At(kBox.left, 300) == kBoxBorder;
        })) << "the text box opened";
        return program;
    }
    // Files the text (a click in the selection, away from the box) and waits until the
    // box is gone.
    Picture FileText() {
        Click(Logical(150, 450));
        EXPECT_TRUE(m_pointer.Move(kAway.x, kAway.y));
        Picture filed;
        EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
            filed = p;
            return p.At(300, kBox.top) != kBoxBorder && p.At(kBox.left, 300) != kBoxBorder;
        })) << "the text was filed";
        return filed;
    }
    // Completion; then the picture pasted after the program ended.
    void Complete(CChild& program, CImage& pasted) {
        Click(Logical(m_completion.x, m_completion.y));
        int status = -1;
        ASSERT_TRUE(program.WaitExit(10000, &status));
        EXPECT_EQ(status, 0);
        const std::string png =
            m_sway.Run({"wl-paste", "--no-newline", "--type", "image/png"}, &status);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(DecodePng(
            std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), pasted));
        ASSERT_EQ(pasted.GetWidth(), kSelection.right - kSelection.left);
        ASSERT_EQ(pasted.GetHeight(), kSelection.bottom - kSelection.top);
    }
    // The pasted picture is what the screen showed inside the selection once the text was
    // filed (its frame and grips left out), and has text on the box's first line only.
    void ExpectPastedAsFiled(const CImage& pasted, const Picture& filed, const RECT& textLine) {
        int differing = 0, text = 0, outsideText = 0;
        std::string first;
        for (int y = kSelection.top + kGrips; y < kSelection.bottom - kGrips; ++y)
            for (int x = kSelection.left + kGrips; x < kSelection.right - kGrips; ++x) {
                const BYTE* bgr = pasted.GetPixelAddress(x - kSelection.left, y - kSelection.top);
                const std::uint32_t rgb = 0xFF000000u | (std::uint32_t(bgr[2]) << 16) |
                                          (std::uint32_t(bgr[1]) << 8) | bgr[0];
                if (rgb != filed.At(x, y) && differing++ == 0)
                    first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                const bool inLine = x >= textLine.left && x < textLine.right && y >= textLine.top &&
                                    y < textLine.bottom;
                (inLine ? text : outsideText) += rgb != Pattern2(x, y);
            }
        EXPECT_EQ(differing, 0) << "the copy is what the screen showed; " << first;
        EXPECT_GT(text, 300) << "the text is in the copy";
        EXPECT_EQ(outsideText, 0) << "nothing else changed";
    }

    POINT m_completion{-1, -1};
};

class WaylandInputMethodTest : public WaylandTextInputTest {
protected:
    void SetUp() override {
        WaylandTextInputTest::SetUp();
        if (HasFatalFailure()) return;
        m_inputMethod = m_sway.Start({WL_TEST_INPUT_METHOD_BINARY});
        std::string line;
        ASSERT_TRUE(m_inputMethod.ReadLine(line, 20000)) << "the input method started";
        ASSERT_EQ(line, "ready");
    }
    // A command to the input method; its answer.
    std::string Tell(const std::string& command) {
        std::string answer;
        if (!m_inputMethod.Send(command) || !m_inputMethod.ReadLine(answer, 30000)) return {};
        return answer;
    }
    CChild m_inputMethod;
};

TEST_F(WaylandInputMethodTest, PreeditShowsAtTheCaretAndTheCommittedTextIsFiledAndCopied) {
    const std::string log = m_home + "/protocol.log";
    CChild program = StartTyping(log);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Tell("active"), "active") << "the box's text input is enabled";

    // The pre-edit shows at the caret (the box's start), underlined in the text's colour:
    // two characters of a 40-pixel font.
    ASSERT_EQ(Tell("preedit 6 中文"), "ok");
    Picture composing;
    RECT underline{};
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        composing = p;
        underline = LongestRun(p, 60);
        return underline.right > underline.left;
    })) << "the pre-edit's underline";
    EXPECT_LE(underline.left, kBox.left + 2) << "the pre-edit starts at the caret";
    const RECT inside{kBox.left + 1, kBox.top + 1, underline.right + 4, underline.bottom + 4};
    EXPECT_GT(DifferingFromPattern(composing, inside), 300) << "the pre-edit's characters";

    // Committed: the same characters where the pre-edit was, no longer underlined.
    ASSERT_EQ(Tell("commit 中文"), "ok");
    std::string why;
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        const RECT run = LongestRun(p, 60);
        const int differing = Differing(p, composing, inside, underline.top, underline.right);
        why = std::to_string(differing) + " pixels differ from the pre-edit's";
        return run.right == run.left && differing == 0;
    })) << why;

    // The compositor knew where the caret was, in the logical coordinates of the surface
    // with the keyboard (the first output's, whose left edge is the layout's): at the box's
    // corner first, after the two characters last.
    const Picture filed = FileText();
    ASSERT_EQ(Tell("inactive"), "inactive") << "the input method is let go with the box";
    const std::vector<RECT> carets = CursorRectangles(log);
    ASSERT_GE(carets.size(), 2u);
    const POINT corner = Logical(kBox.left, kBox.top);
    EXPECT_EQ(carets.front().left, corner.x);
    EXPECT_EQ(carets.front().top, corner.y);
    EXPECT_GE(carets.front().bottom - carets.front().top, 20);  // the line of a 40-pixel font
    EXPECT_NEAR(carets.back().left, Logical(underline.right, 0).x, 1);
    EXPECT_EQ(carets.back().top, corner.y);

    CImage pasted;
    Complete(program, pasted);
    if (HasFatalFailure()) return;
    ExpectPastedAsFiled(pasted, filed, RECT{kBox.left, kBox.top, inside.right, inside.bottom});
}

TEST_F(WaylandInputMethodTest, AnInputMethodThatEndsTakesItsPreeditAlongAndKeysStillType) {
    CChild program = StartTyping();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Tell("active"), "active");
    ASSERT_EQ(Tell("preedit 6 中文"), "ok");
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return LongestRun(p, 60).right > 0;
    })) << "the pre-edit's underline";
    { CChild ended = std::move(m_inputMethod); }
    // The box is empty again: the pattern under it, but for the caret (a column of at most
    // one line).
    const RECT inside{kBox.left + 1, kBox.top + 1, kBox.left + 120, kBox.top + 60};
    std::string why;
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        const int differing = DifferingFromPattern(p, inside);
        why = std::to_string(differing) + " pixels differ from the pattern";
        return differing <= inside.bottom - inside.top;
    })) << why;
    int status = -1;
    m_sway.Run({"wtype", "ok"}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return DifferingFromPattern(p, inside) > 150;
    })) << "the typed letters";
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    EXPECT_TRUE(program.WaitExit(10000, &status));
}

TEST_F(WaylandTextInputTest, WithoutAnInputMethodKeysTypeIntoTheBox) {
    CChild program = StartTyping();
    ASSERT_FALSE(HasFailure());
    int status = -1;
    m_sway.Run({"wtype", "ok"}, &status);
    ASSERT_EQ(status, 0);
    const RECT line{kBox.left, kBox.top, kBox.left + 80, kBox.top + 50};
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return DifferingFromPattern(p, line) > 150;
    })) << "the typed letters";
    const Picture filed = FileText();
    CImage pasted;
    Complete(program, pasted);
    if (HasFatalFailure()) return;
    ExpectPastedAsFiled(pasted, filed, line);
}

}  // namespace
}  // namespace tests::wayland
