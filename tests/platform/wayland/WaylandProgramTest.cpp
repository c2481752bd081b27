// The real program on a headless sway (outputs of scales 1 and 2, no X display): it
// chooses the Wayland backend, shows the frozen screen, draws a selection dragged with
// the pointer and dims the rest, ends on Escape; a pin stays where the selection was and
// moves when dragged; a second start asks the running one and ends; without a compositor
// it says why and fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/wayland/PastedPicture.h"
#include "tests/platform/wayland/ProgramOnSway.h"

namespace tests::wayland {
namespace {

namespace fs = std::filesystem;

TEST_F(WaylandProgramTest, HoveringAWindowSelectsItAndDimsTheRest) {
    ASSERT_TRUE(m_pointer.ShowWindow());
    // Logical (100, 100) to (300, 250) on the first output, in one colour.
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1",
                              [](const Picture& p) { return p.At(200, 175) == 0xFFC02020u; }));
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(m_pointer.Move(150, 150));
    ASSERT_TRUE(m_pointer.Move(160, 160));
    // The window shows as it was (away from its frame and from the magnifier below the
    // pointer); the first output around it and the second are dimmed.
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [](const Picture& p) {
        return p.At(110, 110) == 0xFFC02020u && p.At(290, 110) == 0xFFC02020u &&
               Darker(p.At(400, 300), Pattern1(400, 300)) && Darker(p.At(90, 200), Pattern1(90, 200));
    }));
    const Picture second = m_sway.Grim("HEADLESS-2");
    ASSERT_EQ(second.width, 800);
    EXPECT_TRUE(Darker(second.At(400, 300), Pattern2(400, 300)));
    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

TEST_F(WaylandProgramTest, ADraggedSelectionOverTheFrozenScreenThenEscape) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    // Logical (700, 50) to (900, 250): output 2's pixels (120, 100) to (520, 500).
    ASSERT_TRUE(m_pointer.Move(700, 50));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Move(800, 150));
    ASSERT_TRUE(m_pointer.Move(900, 250));
    ASSERT_TRUE(m_pointer.Release());
    // Outside the selection the frozen screen is dimmed, on both outputs (the toolbar
    // lies below the selection, left of its right edge).
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [](const Picture& p) {
        return Darker(p.At(60, 300), Pattern2(60, 300)) && Darker(p.At(700, 40), Pattern2(700, 40));
    }));
    const Picture first = m_sway.Grim("HEADLESS-1");
    ASSERT_EQ(first.width, 640);
    EXPECT_TRUE(Darker(first.At(300, 200), Pattern1(300, 200)));
    // Inside it, the frozen screen's own pixels, exactly.
    const Picture second = m_sway.Grim("HEADLESS-2");
    int differing = 0;
    for (int y = 150; y < 450; ++y)
        for (int x = 170; x < 470; ++x) differing += second.At(x, y) != Pattern2(x, y);
    EXPECT_EQ(differing, 0);

    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
    // The desktop is back.
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-2",
                              [](const Picture& p) { return p.At(60, 300) == Pattern2(60, 300); }));
}

TEST_F(WaylandProgramTest, CompletionCopiesTheSelectionAndTheCopyOutlivesTheProgram) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    // Output 2's pixels (120, 100) to (520, 500), as above.
    ASSERT_TRUE(m_pointer.Move(700, 50));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Move(900, 250));
    ASSERT_TRUE(m_pointer.Release());
    POINT button{-1, -1};
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        button = FindCompletionButton(p, 120, 521);
        return button.x >= 0;
    }));
    // Output 2's pixels are half a logical unit each.
    ASSERT_TRUE(m_pointer.Move(640 + button.x / 2, button.y / 2));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    int status = -1;
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);

    // Pasted after the program has ended: the selection's frozen pixels, exactly.
    const std::string png = m_sway.Run({"wl-paste", "--no-newline", "--type", "image/png"}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(PastedPixelsDiffering(png, 401, 401, [](int x, int y) { return Pattern2(120 + x, 100 + y); }),
              0);
}

TEST_F(WaylandProgramTest, APinShowsTheSelectionWhereItWasAndMovesWhenDragged) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    const POINT completion = SelectOnSecondOutput(m_pointer, m_sway);
    ASSERT_GE(completion.x, 0);
    const POINT pin = ToolbarButton(completion, 9, 2);  // "Screenshot preview"
    ASSERT_TRUE(m_pointer.Move(640 + pin.x / 2, pin.y / 2));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    // The overlay is gone (the desktop undimmed) and the frozen selection stays where it
    // was, with its soft shadow just outside its left edge.
    const RECT inside{130, 110, 510, 490};
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        return p.At(700, 40) == Pattern2(700, 40) && p.At(118, 300) != Pattern2(118, 300) &&
               DifferingFromPattern2(p, inside, 0, 0) == 0;
    }));
    // Dragged by 40, 30 logical units: 80, 60 of output 2's pixels.
    ASSERT_TRUE(m_pointer.Move(800, 150));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Move(810, 160));
    ASSERT_TRUE(m_pointer.Move(840, 180));
    ASSERT_TRUE(m_pointer.Release());
    ASSERT_TRUE(m_pointer.Move(1000, 280));  // the cursor out of the way
    const RECT moved{inside.left + 80, inside.top + 60, inside.right + 80, inside.bottom + 60};
    std::string why;
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-2", [&](const Picture& p) {
        const int differing = DifferingFromPattern2(p, moved, 80, 60);
        why = std::to_string(differing) + " pixels differ";
        return differing == 0;
    })) << why;
    EXPECT_FALSE(program.WaitExit(0));
}

TEST_F(WaylandProgramTest, ASecondStartAsksTheRunningOneAndEnds) {
    CChild first = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(m_pointer.Mark());  // under the first overlay, so not on screen
    CChild second = StartProgram();
    int status = -1;
    ASSERT_TRUE(second.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
    // The first one's new overlay froze the screen as it is now.
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [](const Picture& p) {
        return p.At(320, 320) == CTestPointer::kMarkColour && p.At(1, 1) != Pattern1(1, 1);
    }));
    EXPECT_FALSE(first.WaitExit(0));
    // The lock and the socket a second start finds, named after the Wayland display.
    const std::string display = fs::path(m_sway.DisplayPath()).filename();
    EXPECT_TRUE(fs::exists(m_home + "/run/tesselshot-" + display + ".sock"));
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(first.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

TEST_F(WaylandProgramTest, WithoutACompositorItSaysSoAndFails) {
    int status = 0;
    const std::string err = m_home + "/stderr";
    CChild program = m_sway.Start({"sh", "-c", "exec \"$0\" userID=1 2>\"$1\"", TESSELSHOT_BINARY, err},
                                  {{"DISPLAY", ""},
                                   {"WAYLAND_DISPLAY", m_home + "/no-such-socket"},
                                   {"XDG_RUNTIME_DIR", m_home + "/run"},
                                   {"XDG_CONFIG_HOME", m_home + "/config"}});
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_NE(status, 0);
    std::string text;
    if (FILE* f = std::fopen(err.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, f)) text += buffer;
        std::fclose(f);
    }
    EXPECT_NE(text.find("Wayland"), std::string::npos) << text;
}

}  // namespace
}  // namespace tests::wayland
