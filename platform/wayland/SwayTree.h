// The windows sway shows, from its IPC (SWAYSOCK, GET_TREE): every visible view of the
// visible workspaces with its rectangle in the logical layout (decorations included),
// front to back: floating views above tiled ones, the most recently raised floating view
// first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace platform::wayland {

struct SwayWindow {
    long long id = 0;  // sway's container id
    RECT logical{};    // right/bottom exclusive
    // Where the application's surface shows, without sway's borders and title bar (the
    // same layout units); empty when sway did not say.
    RECT content{};
    int pid = 0;
    std::string title;  // UTF-8
};

// The views in a GET_TREE answer; nothing when json is not one.
std::vector<SwayWindow> ParseSwayTree(std::string_view json);

// The GET_TREE answer of the sway listening on socketPath; nothing when none answers.
std::optional<std::string> AskSwayTree(const std::string& socketPath);

}  // namespace platform::wayland
