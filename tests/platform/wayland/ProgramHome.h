// Where the real program lives when the Wayland tests start it on a headless sway: no X
// display, a home, a configuration folder and a runtime folder (mode 0700) of its own.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/platform/wayland/HeadlessSway.h"

namespace tests::wayland {

// Makes the program's home beside the compositor's folders; its path.
inline std::string MakeProgramHome(const CHeadlessSway& sway) {
    const std::string home = sway.RuntimeDir() + "/../program";
    std::filesystem::create_directories(home + "/run");
    chmod((home + "/run").c_str(), 0700);
    return home;
}

// The program's environment with that home.
inline std::map<std::string, std::string> ProgramEnvironment(const std::string& home) {
    return {{"DISPLAY", ""},
            {"XDG_RUNTIME_DIR", home + "/run"},
            {"XDG_CONFIG_HOME", home + "/config"},
            {"HOME", home}};
}

}  // namespace tests::wayland
