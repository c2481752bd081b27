// sway's window tree read into the candidate windows, front to back.
#include "platform/wayland/SwayTree.h"

#include <gtest/gtest.h>

namespace platform::wayland {
namespace {

// An output with a visible workspace (a tiled view, two floating views, the second raised
// last) and a workspace not shown (its view is not visible).
constexpr char kTree[] = R"({"id": 1, "type": "root", "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
 "nodes": [
  {"id": 2, "type": "output", "name": "__i3", "nodes": [], "floating_nodes": []},
  {"id": 3, "type": "output", "name": "HEADLESS-1", "nodes": [
    {"id": 4, "type": "workspace", "name": "1", "nodes": [
      {"id": 10, "type": "con", "pid": 100, "visible": true, "name": "tiled \u00e9",
       "rect": {"x": 0, "y": 0, "width": 960, "height": 1080}, "nodes": [], "floating_nodes": []}],
     "floating_nodes": [
      {"id": 11, "type": "floating_con", "pid": 101, "visible": true,
       "rect": {"x": 100, "y": 100, "width": 300, "height": 200}, "nodes": [], "floating_nodes": []},
      {"id": 12, "type": "floating_con", "pid": 102, "visible": true, "marks": [],
       "rect": {"x": 200, "y": 150, "width": 400, "height": 300}, "nodes": [], "floating_nodes": []}]},
    {"id": 5, "type": "workspace", "name": "2", "nodes": [
      {"id": 13, "type": "con", "pid": 103, "visible": false,
       "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}, "nodes": [], "floating_nodes": []}],
     "floating_nodes": []}],
   "floating_nodes": []}]})";

TEST(SwayTreeTest, VisibleViewsFloatingAboveTiledTopmostFirst) {
    const auto windows = ParseSwayTree(kTree);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].id, 12);
    EXPECT_EQ(windows[0].logical, (RECT{200, 150, 600, 450}));
    EXPECT_EQ(windows[0].pid, 102);
    EXPECT_EQ(windows[1].id, 11);
    EXPECT_EQ(windows[2].id, 10);
    EXPECT_EQ(windows[2].logical, (RECT{0, 0, 960, 1080}));
}

TEST(SwayTreeTest, WhatIsNotATreeGivesNoWindows) {
    const char* const broken[] = {"", "[]", "{\"nodes\": [", "{\"a\": 1} trailing", "nul"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ParseSwayTree(text).empty());
    }
    // Nesting far deeper than any tree is refused rather than followed.
    std::string deep(100000, '[');
    EXPECT_TRUE(ParseSwayTree(deep).empty());
}

}  // namespace
}  // namespace platform::wayland
