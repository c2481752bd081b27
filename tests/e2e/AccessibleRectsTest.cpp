// Controls that toolkits draw inside one window (GTK 3, Qt 5) selected under the pointer,
// from what the applications tell the accessibility bus; and an application that hangs on
// that bus does not hold the overlay up. Each test runs a session bus of its own, on which
// the accessibility bus is started on demand.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "OverlaySelection.h"
#include "TestDesktop.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kOverlayTitle[] = "截图-Tessel";

// The system's Python, where the distribution's GTK, Qt and AT-SPI bindings are installed
// (a python3 earlier on the PATH may be another one).
constexpr char kPython[] = "/usr/bin/python3";

std::string Script(const char* name) {
    return (fs::path(__FILE__).parent_path() / "accessible" / name).string();
}

class AccessibleRectsTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string socket = desktop.TempDir() + "/session-bus";
        bus = desktop.StartCommand({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                    "--address=unix:path=" + socket});
        ASSERT_TRUE(desktop.WaitFor([&] { return fs::exists(socket); })) << bus.Stderr();
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        // Qt 5 before 5.15 shows itself on the bus only when asked this way or when a
        // screen reader is on.
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    }
    void TearDown() override {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }

    // Starts a window script (its output file is added as its last argument) and reads the
    // rectangles of its controls, once they are on screen and the application shows them on the
    // accessibility bus.
    std::map<std::string, Box> StartWindow(Process& app, const std::vector<std::string>& argv) {
        const std::string out = desktop.TempDir() + "/controls" + std::to_string(++windows);
        std::vector<std::string> command = argv;
        command.push_back(out);
        app = desktop.StartCommand(command);
        std::map<std::string, Box> controls;
        if (!desktop.WaitFor([&] { return fs::exists(out); }, 15000)) return controls;
        EXPECT_TRUE(desktop.WaitFor(
            [&] {
                return desktop.RunCommand(
                           {kPython, Script("ready.py"), std::to_string(app.Pid()), "4"}) == 0;
            },
            15000))
            << app.Stderr();
        std::ifstream in(out);
        std::string name;
        Box b;
        while (in >> name >> b.left >> b.top >> b.right >> b.bottom) controls[name] = b;
        return controls;
    }

    void StartOverlay() {
        frozen = Picture{desktop.GrabScreen(), desktop.Width()};
        run = desktop.Start({{"userID=1"}, {}, ""});
        ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None) << run.Stderr();
    }

    bool WaitForSelection(const Box& box, std::string* why, bool fixed = false) {
        return desktop.WaitFor([&] {
            return ShowsSelection(Picture{desktop.GrabScreen(), desktop.Width()}, frozen, box,
                                  fixed, why);
        });
    }

    // Hovering each control selects exactly its rectangle; a click on the entry fixes
    // the entry as the selection, which then stays when the pointer moves on.
    void HoverEachControlAndClickTheEntry(const std::map<std::string, Box>& controls) {
        ASSERT_EQ(controls.size(), 4u);
        desktop.MovePointer(5, 5);
        StartOverlay();
        std::string why;
        for (const char* name : {"apply", "cancel", "help", "entry"}) {
            const Box& b = controls.at(name);
            desktop.MovePointer((b.left + b.right) / 2, (b.top + b.bottom) / 2);
            EXPECT_TRUE(WaitForSelection(b, &why)) << name << ": " << why;
        }
        // Until the application's answer arrives the overlay offers boxes found in the
        // picture, which match the controls at their centres; near the entry's left end
        // its highlighted text is a smaller box. The click waits until the entry itself
        // is shown there, so it fixes the entry and not a box the picture stood in with.
        const Box& entry = controls.at("entry");
        const int x = entry.left + 10, y = (entry.top + entry.bottom) / 2;
        desktop.MovePointer(x, y);
        EXPECT_TRUE(WaitForSelection(entry, &why)) << "entry near its left end: " << why;
        desktop.Click(x, y, 1);
        desktop.MovePointer(5, 5);
        EXPECT_TRUE(WaitForSelection(entry, &why, true)) << why;
        desktop.PressKey("Escape");
        int code = -1;
        EXPECT_TRUE(run.WaitExit(3000, &code));
        EXPECT_EQ(code, 0) << run.Stderr();
    }

    TestDesktop desktop;
    Process bus;
    Picture frozen;
    Process run;
    int windows = 0;
};

TEST_F(AccessibleRectsTest, HoveringTheButtonsAndTheEntryOfAGtkWindowSelectsEachOfThem) {
    Process app;
    auto controls = StartWindow(app, {kPython, Script("gtk_window.py"), "gtk-controls"});
    HoverEachControlAndClickTheEntry(controls);
}

TEST_F(AccessibleRectsTest, HoveringTheButtonsAndTheEntryOfAQtWindowSelectsEachOfThem) {
    Process app;
    auto controls = StartWindow(app, {kPython, Script("qt_window.py"), "qt-controls"});
    HoverEachControlAndClickTheEntry(controls);
}

TEST_F(AccessibleRectsTest, AnApplicationStoppedOnTheBusDoesNotHoldUpTheOverlay) {
    Process stopped, answering;
    auto hung = StartWindow(stopped, {kPython, Script("gtk_window.py"), "stopped"});
    auto controls = StartWindow(answering, {kPython, Script("qt_window.py"), "answering"});
    ASSERT_EQ(hung.size(), 4u);
    ASSERT_EQ(controls.size(), 4u);
    ASSERT_EQ(kill(stopped.Pid(), SIGSTOP), 0);
    // The pointer rests on the stopped application's button as the capture starts, so
    // the first question goes to it.
    const Box& button = hung.at("apply");
    desktop.MovePointer((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    StartOverlay();
    std::string why;
    const Box& other = controls.at("cancel");
    desktop.MovePointer((other.left + other.right) / 2, (other.top + other.bottom) / 2);
    EXPECT_TRUE(WaitForSelection(other, &why)) << why;
    desktop.PressKey("Escape");
    int code = -1;
    EXPECT_TRUE(run.WaitExit(3000, &code));
    EXPECT_EQ(code, 0) << run.Stderr();
    kill(stopped.Pid(), SIGCONT);
}

}  // namespace
}  // namespace e2e
