#include "kacommon/ConfigDirectory.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

std::string ConfigDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tesselshot";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/tesselshot";
    return {};
}

std::string ConfigFilePath(const std::string& fileName) {
    std::string dir = ConfigDirectory();
    return dir.empty() ? std::string() : dir + "/" + fileName;
}

void CreateConfigDirectory() {
    std::string dir = ConfigDirectory();
    if (dir.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(dir).parent_path(), error);
    // The proxy file may hold a password: a folder made here is its owner's alone from
    // the start (a chmod afterwards would leave it open for a moment). An existing one
    // keeps the mode its owner gave it.
    mkdir(dir.c_str(), 0700);
}
