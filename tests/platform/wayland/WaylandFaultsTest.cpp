// Faults around a capture on a headless sway: an output plugged in while the overlay is
// shown leaves the capture going (sway moves the keyboard away as it does so), and so does
// one unplugged (on a sway nested in another, whose outputs can be); the compositor ending
// while the program holds a copy (a pin's) ends the program, saying why, and so does its
// connection alone dropping, the copy then pasted after the program's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/wayland/ProgramOnSway.h"
#include "tests/platform/wayland/WaylandRelay.h"

namespace tests::wayland {
namespace {

class WaylandFaultsTest : public WaylandProgramTest {
protected:
    // The selection on output 2 pinned and copied from the pin's menu (its second row,
    // "Copy", as the windows test finds them); true once the clipboard has the picture.
    bool CopyFromAPin() {
        if (!PinTheSelection(m_pointer, m_sway) || !m_pointer.Move(800, 150) ||
            !m_pointer.Press(273) || !m_pointer.Release(273) ||
            !m_pointer.Move(kPinMenuX, (314 + 60 + 30) / 2) ||
            !WaitForScreen(m_sway, "HEADLESS-2",
                           [](const Picture& p) { return Near(PinMenuRow(p, 1), kHotMenuRow); }) ||
            !m_pointer.Press() || !m_pointer.Release())
            return false;
        return !WaitForPastedPng(m_sway).empty();
    }
    // The program ends, status 1, saying why in its standard error (the file errors).
    static void ExpectEndForTheLostConnection(CChild& program, const std::string& errors) {
        int status = -1;
        ASSERT_TRUE(program.WaitExit(10000, &status));
        std::ifstream in(errors);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(status, 1) << text;
        EXPECT_NE(text.find("connection to the Wayland compositor was lost"), std::string::npos)
            << text;
    }
};

// sway 1.7's headless outputs cannot be disabled ("Failed to commit output") nor unplugged:
// an output is only added here (WaylandUnplugTest unplugs one). It lies inside the layout's
// bounds, over which the tests' virtual pointer places the pointer.
TEST_F(WaylandFaultsTest, AnOutputPluggedInDuringACaptureLeavesItGoing) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    int status = -1;
    m_sway.Msg({"create_output"}, &status);
    ASSERT_EQ(status, 0);
    m_sway.Msg({"output", "HEADLESS-3", "mode", "640x480", "scale", "2", "position", "640", "300"},
               &status);
    ASSERT_EQ(status, 0);
    // A drag on the first output still selects: inside the selection the frozen screen,
    // outside it dimmed. The pointer's events come after the output's.
    ASSERT_TRUE(m_pointer.Move(100, 100));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Move(200, 150));
    ASSERT_TRUE(m_pointer.Move(300, 250));
    ASSERT_TRUE(m_pointer.Release());
    EXPECT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [](const Picture& p) {
        return Darker(p.At(50, 300), Pattern1(50, 300)) && p.At(200, 200) == Pattern1(200, 200);
    }));
    EXPECT_FALSE(program.WaitExit(0)) << "the capture goes on";
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

// The outer sway of WaylandUnplugTest, made before the nested one.
struct OuterSway {
    CHeadlessSway m_outer{{{1920, 1080, 1, 0, 0}}};
};

// The program's outputs (640 x 480 at scale 1, 800 x 600 at scale 2 right of it) are
// windows of an outer sway; the first one, whose overlay surface has the keyboard, is
// unplugged while the capture is open.
class WaylandUnplugTest : private OuterSway, public WaylandProgramTest {
protected:
    WaylandUnplugTest() : WaylandProgramTest(m_outer) {}
    // The first output unplugged once the overlay is up: the pointer moves over the second
    // one alone.
    void UnplugTheFirstOutput() {
        ASSERT_TRUE(WaitForOverlay());
        ASSERT_TRUE(m_sway.Unplug(m_sway.OutputName(0)));
        ASSERT_TRUE(m_pointer.SetBounds(RECT{640, 0, 1040, 300}));
    }
};

TEST_F(WaylandUnplugTest, AnOutputUnpluggedDuringACaptureLeavesItGoingOnTheOther) {
    CChild program = StartProgram();
    UnplugTheFirstOutput();
    // A drag on the second output selects and shows the toolbar.
    const POINT completion = SelectOnSecondOutput(m_pointer, m_sway);
    ASSERT_GE(completion.x, 0);
    EXPECT_FALSE(program.WaitExit(0)) << "the capture goes on";
    // A monitor plugged in below: a new output, 1280 x 720 as wlroots makes it. (Its mode
    // is left as it is: the outer sway's first configure of its window, which may come
    // after a change, would set it back.)
    int status = -1;
    m_sway.Msg({"create_output"}, &status);
    ASSERT_EQ(status, 0);
    m_sway.Msg({"output", m_sway.OutputName(2), "pos", "0", "300"}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(m_pointer.SetBounds(RECT{0, 0, 1280, 1020}));
    // Completion: the frozen pixels of the selection, exactly, pasted after the end.
    ASSERT_TRUE(m_pointer.Move(640 + completion.x / 2, completion.y / 2));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DifferingFromTheSelection(WaitForPastedPng(m_sway)), 0);
}

TEST_F(WaylandUnplugTest, TheKeyboardStaysWithTheCaptureWhenItsOutputIsUnplugged) {
    CChild program = StartProgram();
    UnplugTheFirstOutput();
    // The toolbar drawn after a drag shows that the program has seen the output go (sway
    // sends the pointer's events after that); the keyboard is then the overlay's again.
    ASSERT_GE(SelectOnSecondOutput(m_pointer, m_sway).x, 0);
    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

// The second output, of scale 2, unplugged: the program's pictures stay drawn for that
// scale, as its text is, and a pin on the first output shows the frozen selection at its
// own place and size.
TEST_F(WaylandUnplugTest, APinAfterTheLargerScalesOutputIsUnpluggedShowsTheSelectionAsItWas) {
    CChild program = StartProgram();
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(m_sway.Unplug(m_sway.OutputName(1)));
    ASSERT_TRUE(m_pointer.SetBounds(RECT{0, 0, 640, 480}));
    // (100, 100) to (300, 250) of the first output, its pixels logical units.
    ASSERT_TRUE(m_pointer.Move(100, 100));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Move(300, 250));
    ASSERT_TRUE(m_pointer.Release());
    POINT completion{-1, -1};
    // The toolbar, wider than the selection, starts at its left edge.
    ASSERT_TRUE(WaitForScreen(m_sway, m_sway.OutputName(0), [&](const Picture& p) {
        completion = FindCompletionButton(p, 100, 640);
        return completion.x >= 0;
    }));
    const POINT pin = ToolbarButton(completion, 9, 1);  // "Screenshot preview"
    ASSERT_TRUE(m_pointer.Move(pin.x, pin.y));
    ASSERT_TRUE(m_pointer.Press());
    ASSERT_TRUE(m_pointer.Release());
    ASSERT_TRUE(m_pointer.Move(500, 400));  // the cursor out of the way
    const RECT inside{110, 110, 290, 240};
    std::string why;
    EXPECT_TRUE(WaitForScreen(m_sway, m_sway.OutputName(0), [&](const Picture& p) {
        int differing = 0;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x) differing += p.At(x, y) != Pattern1(x, y);
        why = std::to_string(differing) + " pixels differ";
        // The desktop is back beside the pin (the overlay has gone).
        return differing == 0 && p.At(400, 400) == Pattern1(400, 400);
    })) << why;
    EXPECT_FALSE(program.WaitExit(0));
}

// The second output's place on the screen stays what it was (the first one's going moves
// the virtual screen's corner): a notice opens beside the pointer there, as without the
// unplug (WaylandSaveTest), against the output's left edge, not its right one.
TEST_F(WaylandUnplugTest, ANoticeAfterTheUnplugOpensBesideThePointer) {
    std::filesystem::create_directories(m_home + "/folder.png");
    CChild program = StartWithDialogAnswering(m_home + "/folder.png");
    UnplugTheFirstOutput();
    ASSERT_TRUE(SaveNearTheSecondOutputsCorner(m_pointer, m_sway));
    // Its panel from 14 pixels inside its left edge, rows 502 to 566.
    EXPECT_TRUE(WaitForScreen(m_sway, m_sway.OutputName(1), [](const Picture& p) {
        return MostlyBright(p, RECT{16, 506, 28, 562}) && MostlyBright(p, RECT{420, 506, 560, 562});
    }));
    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(program.WaitExit(20000, &status));
}

TEST_F(WaylandFaultsTest, TheCompositorEndingWhileACopyIsHeldEndsTheProgram) {
    const std::string errors = m_home + "/stderr";
    CChild program = StartProgram({}, errors);
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(CopyFromAPin());
    m_sway.End();
    ExpectEndForTheLostConnection(program, errors);
}

// The program reaches sway through a relay of the tests' own, which drops its connection
// while sway goes on: the copy is handed over and pasted after the program's end.
TEST_F(WaylandFaultsTest, AConnectionLostWhileACopyIsHeldHandsTheCopyOver) {
    CWaylandRelay relay(m_home + "/relay", m_sway.DisplayPath());
    ASSERT_TRUE(relay.Listening());
    const std::string errors = m_home + "/stderr";
    CChild program = StartProgram({{"WAYLAND_DISPLAY", relay.Path()}}, errors);
    ASSERT_TRUE(WaitForOverlay());
    ASSERT_TRUE(CopyFromAPin());
    relay.Cut();
    ExpectEndForTheLostConnection(program, errors);
    EXPECT_EQ(DifferingFromTheSelection(WaitForPastedPng(m_sway)), 0);
}

}  // namespace
}  // namespace tests::wayland
