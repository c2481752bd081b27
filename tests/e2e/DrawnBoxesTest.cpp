// Boxes an application paints itself, without child windows or accessibility, selected
// under the pointer from the frozen picture.
#include <gtest/gtest.h>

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

TEST(DrawnBoxesTest, HoveringEachPaintedBoxSelectsExactlyThatBox) {
    TestDesktop desktop;
    const std::string out = desktop.TempDir() + "/boxes";
    Process app = desktop.StartCommand({DRAWN_BOXES_DEMO_BINARY, out});
    ASSERT_TRUE(desktop.WaitFor([&] { return fs::exists(out); }, 10000)) << app.Stderr();
    std::map<std::string, Box> boxes;
    std::ifstream in(out);
    std::string name;
    Box b;
    while (in >> name >> b.left >> b.top >> b.right >> b.bottom) boxes[name] = b;
    ASSERT_EQ(boxes.size(), 4u);

    desktop.MovePointer(5, 5);
    const Picture frozen{desktop.GrabScreen(), desktop.Width()};
    Process run = desktop.Start({{"userID=1"}, {}, ""});
    ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None) << run.Stderr();
    auto selects = [&](const Box& box, std::string* why) {
        return desktop.WaitFor([&] {
            return ShowsSelection(Picture{desktop.GrabScreen(), desktop.Width()}, frozen, box,
                                  false, why);
        });
    };
    std::string why;
    // Over the button's label, in the field, in the box inside the frame, and in the
    // frame beside that box.
    const std::pair<const char*, POINT> hovers[] = {
        {"button", {boxes["button"].left + 60, boxes["button"].top + 16}},
        {"field", {boxes["field"].left + 30, boxes["field"].top + 14}},
        {"inner", {boxes["inner"].left + 50, boxes["inner"].top + 20}},
        {"frame", {boxes["frame"].left + 10, boxes["frame"].bottom - 20}},
    };
    for (const auto& [what, at] : hovers) {
        desktop.MovePointer(at.x, at.y);
        EXPECT_TRUE(selects(boxes[what], &why)) << what << ": " << why;
    }
    desktop.PressKey("Escape");
    int code = -1;
    EXPECT_TRUE(run.WaitExit(3000, &code));
    EXPECT_EQ(code, 0) << run.Stderr();
}

}  // namespace
}  // namespace e2e
