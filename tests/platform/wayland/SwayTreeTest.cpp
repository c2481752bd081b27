// sway's window tree read into the candidate windows, front to back.
#include "platform/wayland/SwayTree.h"

#include <gtest/gtest.h>

#include <string>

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
       "name": "Notes \"draft\" \ud83d\udcdd\n", "app_id": "org.example.notes",
       "rect": {"x": 200, "y": 150, "width": 400, "height": 300},
       "window_rect": {"x": 2, "y": 24, "width": 396, "height": 274},
       "nodes": [], "floating_nodes": []}]},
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

TEST(SwayTreeTest, AViewsContentAndTitle) {
    const auto windows = ParseSwayTree(kTree);
    ASSERT_EQ(windows.size(), 3u);
    // Inside its border of 2 and its title bar of 22.
    EXPECT_EQ(windows[0].content, (RECT{202, 174, 598, 448}));
    EXPECT_EQ(windows[0].title, "Notes \"draft\" \xF0\x9F\x93\x9D\n");
    EXPECT_EQ(windows[2].title, "tiled \xC3\xA9");
    // A view without a window_rect has no known content.
    EXPECT_TRUE(IsRectEmpty(windows[1].content));
    EXPECT_EQ(windows[1].title, "");
}

// One view whose name is given as JSON text (without its quotes).
std::string ViewNamed(const std::string& name) {
    return R"({"id": 1, "pid": 5, "visible": true, "rect": {"x": 0, "y": 0, "width": 9, "height": 9},
 "name": ")" + name + "\"}";
}

TEST(SwayTreeTest, EscapesInATitle) {
    const struct {
        const char* json;
        const char* title;
    } cases[] = {
        {R"(tab\tslash\/back\\)", "tab\tslash/back\\"},
        {R"(\u00e9\u4e2d)", "\xC3\xA9\xE4\xB8\xAD"},
        // A surrogate without its other half stands for a character it cannot be.
        {R"(\ud83d!)", "\xEF\xBF\xBD!"},
        {R"(\ud83d\u0041)", "\xEF\xBF\xBD" "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto windows = ParseSwayTree(ViewNamed(c.json));
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].title, c.title);
    }
    // A cut-off or malformed escape spoils the tree.
    for (const char* broken : {R"(\u00)", R"(\uZZZZ)", R"(\)"}) {
        SCOPED_TRACE(broken);
        EXPECT_TRUE(ParseSwayTree(ViewNamed(broken)).empty());
    }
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
