// Text recognition offline on a headless sway: a picture of text on the first output,
// a region of it selected and the toolbar's recognition button pressed; the result window
// shows the region darkened where it was, "Identifying...", then the lines in white where
// their text is; a click on a line opens the menu at the pointer, and its "Copy" puts the
// line on the clipboard, pasted with wl-paste after Escape has ended the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/platform/wayland/ProgramOnSway.h"
#include "tests/platform/wayland/RecognitionPicture.h"

namespace tests::wayland {
namespace {

class WaylandRecognitionTest : public WaylandProgramTest {
protected:
    // The picture as the tests' client shows it.
    std::string WritePicture() {
        const std::string path = m_home + "/picture.raw";
        return WriteRecognitionPicture(path) ? path : std::string();
    }
    // TESSEL_WL_SCREENSHOTS=folder keeps a picture of the first output at this point.
    void Screenshot(const std::string& name) {
        if (const char* folder = std::getenv("TESSEL_WL_SCREENSHOTS"))
            m_sway.Run({"grim", "-o", "HEADLESS-1", std::string(folder) + "/" + name});
    }
    std::string PastedText() {
        int status = -1;
        std::string text = m_sway.Run({"wl-paste", "--no-newline"}, &status);
        return status == 0 ? text : std::string();
    }
};

TEST_F(WaylandRecognitionTest, OfflineRecognitionShowsTheLinesWhereTheTextIsAndCopiesOne) {
    ASSERT_TRUE(m_pointer.ShowPicture(WritePicture(), 640, 480));
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1",
                              [](const Picture& p) { return p.At(600, 400) == 0xFFFFFFFFu; }));
    CChild program = StartProgram();
    // The overlay is up: the picture's window under the pointer is offered, the second
    // output dimmed.
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2",
                              [](const Picture& p) { return Darker(p.At(10, 10), Pattern2(10, 10)); }));
    // Logical (10, 10) to (400, 150): both lines.
    ASSERT_TRUE(m_pointer.Move(10, 10));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Move(200, 60));
    ASSERT_TRUE(m_pointer.Move(400, 150));
    ASSERT_TRUE(m_pointer.Release());
    POINT completion{-1, -1};
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [&](const Picture& p) {
        completion = FindCompletionButton(p, 10, 401);
        return completion.x >= 0 && completion.y > 150;
    }));
    const POINT recognise = ToolbarButton(completion, 7, 1);  // "Print recognition"
    ASSERT_TRUE(m_pointer.Move(recognise.x, recognise.y));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    ASSERT_TRUE(m_pointer.Move(600, 400));  // the cursor out of the way
    // The result window where the region was: its white ground darkened by black at
    // 154/255 (255 * 101 / 255); "Identifying..." in its white box in the middle, between
    // the lines; then the lines in white text where they were.
    const RECT& statusBox = kStatusBox;
    const RECT& firstLine = kFirstLine;
    const RECT& secondLine = kSecondLine;
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [&](const Picture& p) {
        return p.At(380, 140) == 0xFF656565u && CountBright(p, statusBox) > 200;
    }));
    std::string why;
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [&](const Picture& p) {
        why = std::to_string(CountBright(p, statusBox)) + " " +
              std::to_string(CountBright(p, firstLine)) + " " +
              std::to_string(CountBright(p, secondLine));
        return CountBright(p, statusBox) < 50 && CountBright(p, firstLine) > 100 &&
               CountBright(p, secondLine) > 100;
    })) << why;
    Screenshot("recognised.png");
    // Nothing bright between the lines: the text is where it was found; beside the window
    // the screen as it is.
    const Picture shown = m_sway.Grim("HEADLESS-1");
    EXPECT_LT(CountBright(shown, RECT{20, 50, 390, 68}), 20);
    EXPECT_EQ(shown.At(500, 300), 0xFFFFFFFFu);

    // A click on the first line opens the menu 10 program pixels right of the pointer (5
    // logical units): its rows of 30 units inside a 7-unit shadow; "Copy" is the first.
    ASSERT_TRUE(m_pointer.Move(60, 33));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [](const Picture& p) {
        return Near(p.At(60 + 5 + 10, 33 + 7 + 3), kMenuRow);
    }));
    Screenshot("recognition-menu.png");
    ASSERT_TRUE(m_pointer.Move(60 + 5 + 60, 33 + 7 + 15));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    std::string copied;
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [&](const Picture&) {
        return (copied = PastedText()) == "Hello World from Lumora";
    })) << copied;

    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(PastedText(), "Hello World from Lumora");
}

}  // namespace
}  // namespace tests::wayland
