// Controls that GTK 3 draws inside its windows, selected under the pointer on a headless
// sway through what the application tells the accessibility bus: window-relative logical
// extents placed with sway's window tree, on an output of scale 1 and one of scale 2. The
// test runs a session bus of its own, on which the accessibility bus starts on demand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/wayland/HeadlessSway.h"
#include "tests/platform/wayland/PatternPixel.h"
#include "tests/platform/wayland/ProgramHome.h"
#include "tests/platform/wayland/ProgramOnSway.h"
#include "tests/platform/wayland/ScreenLooks.h"

namespace tests::wayland {
namespace {

namespace fs = std::filesystem;

// The system's Python, where the distribution's GTK and AT-SPI bindings are installed.
constexpr char kPython[] = "/usr/bin/python3";

std::string Script(const fs::path& relative) {
    return (fs::path(__FILE__).parent_path() / relative).string();
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A window of the application, floated by sway's rules to a logical place on an output
// (the outputs of the test's sway: 640 x 480 at scale 1, then 800 x 600 at scale 2).
struct PlacedWindow {
    const char* title;
    const char* output;
    int outputIndex;   // of the tests' pattern
    int outputX;       // the output's logical origin (all outputs are at y = 0)
    int scale;
    int x, y;          // the window's logical place
};
constexpr PlacedWindow kWindows[] = {
    {"controls-1", "HEADLESS-1", 0, 0, 1, 40, 60},
    {"controls-2", "HEADLESS-2", 1, 640, 2, 700, 40},
};

// sway's configuration lines that float each window to its place, without borders.
std::string PlacingRules() {
    std::string rules = "default_border none\ndefault_floating_border none\n";
    for (const PlacedWindow& w : kWindows)
        rules += "for_window [title=\"" + std::string(w.title) +
                 "\"] floating enable, move absolute position " + std::to_string(w.x) + " " +
                 std::to_string(w.y) + "\n";
    return rules;
}

// What the application wrote: per window its controls (window-relative logical
// coordinates) and the state it last painted in.
struct Painted {
    int scale = 0;
    bool active = false;
    bool operator==(const Painted&) const = default;
};
struct Report {
    std::map<std::string, std::map<std::string, Box>> controls;
    std::map<std::string, Painted> painted;
};

Report ReadReport(const std::string& path) {
    Report report;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string title, name;
        fields >> title >> name;
        if (name == "painted") {
            Painted& p = report.painted[title];
            fields >> p.scale >> p.active;
            continue;
        }
        Box b;
        if (fields >> b.left >> b.top >> b.right >> b.bottom) report.controls[title][name] = b;
    }
    return report;
}

// box (the output's pixels) is the selection: inside it, clear of its edges by margin,
// the frozen pixels along its top row and its left column; just outside each edge, dimmed
// ones. The points lie above and left of the box's middle, away from the cursor (which
// the headless compositor draws into the picture) and the magnifier, both below and
// right of the pointer.
bool ShowsSelection(const Picture& now, const Picture& frozen, const Box& box, int margin,
                    std::string* why) {
    auto expect = [&](int x, int y, bool dimmed) {
        const std::uint32_t shown = now.At(x, y), was = frozen.At(x, y);
        if (dimmed ? Darker(shown, was) : shown == was) return true;
        *why = (dimmed ? "not dimmed at (" : "changed at (") + std::to_string(x) + ", " +
               std::to_string(y) + ")";
        return false;
    };
    const int row = box.top + margin, column = box.left + margin;
    for (int x = box.left + margin; x < box.right - margin; ++x)
        if (!expect(x, row, false)) return false;
    for (int y = box.top + margin; y < box.bottom - margin; ++y)
        if (!expect(column, y, false)) return false;
    return expect(box.left - margin, row, true) && expect(box.right - 1 + margin, row, true) &&
           expect(column, box.top - margin, true) && expect(column, box.bottom - 1 + margin, true);
}

class WaylandAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sway.Started()) << m_sway.Error();
        ASSERT_TRUE(m_pointer.Ready());
        // Below the windows, where the selection is the whole output.
        ASSERT_TRUE(m_pointer.Move(600, 440));
        const std::string socket = m_sway.RuntimeDir() + "/../session-bus";
        m_bus = m_sway.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                              "--address=unix:path=" + socket});
        ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); }));
        // Every process the test starts from now on uses it.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        m_home = MakeProgramHome(m_sway);
    }
    void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    static bool WaitFor(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Starts the application with a window per entry of kWindows and waits until each
    // window shows at its place, has painted at its output's scale and, as the first one
    // has the keyboard focus, in its final look, and has its controls on the
    // accessibility bus.
    Report StartApplication() {
        const std::string out = m_home + "/controls";
        std::vector<std::string> argv = {kPython, Script("accessible/gtk_windows.py"), out};
        for (const PlacedWindow& w : kWindows) argv.push_back(w.title);
        m_app = m_sway.Start(argv, {{"GDK_BACKEND", "wayland"}, {"DISPLAY", ""}});
        for (const PlacedWindow& w : kWindows) {
            // The window's frame, a few pixels in from its corner, instead of the pattern.
            const int px = (w.x + 4 - w.outputX) * w.scale, py = (w.y + 4) * w.scale;
            EXPECT_TRUE(WaitForScreen(m_sway, w.output, [&](const Picture& p) {
                return p.At(px, py) != PatternPixel(w.outputIndex, px, py);
            })) << w.title << " is not at its place";
        }
        // Each new window took the focus as it came: now it goes to the first one.
        int status = -1;
        m_sway.Msg({std::string("[title=\"") + kWindows[0].title + "\"] focus"}, &status);
        EXPECT_EQ(status, 0);
        Report report;
        EXPECT_TRUE(WaitFor([&] {
            report = ReadReport(out);
            for (const PlacedWindow& w : kWindows)
                if (report.painted[w.title] != Painted{w.scale, &w == &kWindows[0]}) return false;
            return true;
        })) << "the windows did not paint at their outputs' scales, the first one focused";
        const std::string ready = Script("../../e2e/accessible/ready.py");
        EXPECT_TRUE(WaitFor([&] {
            m_sway.Run({kPython, ready, std::to_string(m_app.Pid()), "4"}, &status);
            return status == 0;
        })) << "the application shows nothing on the accessibility bus";
        return report;
    }

    CHeadlessSway m_sway{{{640, 480, 1, 0, 0}, {800, 600, 2, 640, 0}}, PlacingRules()};
    CTestPointer m_pointer{m_sway, /*pattern=*/true};
    CChild m_bus;
    CChild m_app;
    std::string m_home;
};

// One application with a window on each output: its windows are told apart by their
// titles (both report the same origin and size).
TEST_F(WaylandAccessibleTest, HoveringEachControlOfGtkWindowsOnOutputsOfScales1And2SelectsIt) {
    const Report report = StartApplication();
    std::map<std::string, Picture> frozen;
    for (const PlacedWindow& w : kWindows) frozen[w.output] = m_sway.Grim(w.output);
    CChild program =
        m_sway.Start({TESSELSHOT_BINARY, "userID=1"}, ProgramEnvironment(m_home));
    // The overlay is up once the selection's frame covers the first output's corner.
    ASSERT_TRUE(WaitForScreen(m_sway, "HEADLESS-1", [](const Picture& p) {
        return p.At(1, 1) != PatternPixel(0, 1, 1);
    }));
    // The overlay learns where the pointer is at its next motion.
    ASSERT_TRUE(m_pointer.Move(610, 440));
    std::string why;
    for (const PlacedWindow& w : kWindows) {
        const auto controls = report.controls.find(w.title);
        ASSERT_NE(controls, report.controls.end()) << w.title;
        ASSERT_EQ(controls->second.size(), 4u) << w.title;
        for (const char* name : {"apply", "cancel", "help", "entry"}) {
            const Box& b = controls->second.at(name);
            ASSERT_TRUE(m_pointer.Move(w.x + (b.left + b.right) / 2, w.y + (b.top + b.bottom) / 2));
            // The control in its output's pixels.
            const Box shown{(w.x + b.left - w.outputX) * w.scale, (w.y + b.top) * w.scale,
                            (w.x + b.right - w.outputX) * w.scale, (w.y + b.bottom) * w.scale};
            // The selection's frame band reaches 3 logical units across its edges.
            EXPECT_TRUE(WaitForScreen(m_sway, w.output, [&](const Picture& p) {
                return ShowsSelection(p, frozen.at(w.output), shown, 4 * w.scale, &why);
            })) << w.title << " " << name << ": " << why;
        }
    }
    int status = -1;
    m_sway.Run({"wtype", "-k", "Escape"}, &status);
    ASSERT_TRUE(program.WaitExit(10000, &status));
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tests::wayland
