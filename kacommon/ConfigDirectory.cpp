#include "kacommon/ConfigDirectory.h"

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
    // The proxy file may hold a password: a folder made here is its owner's alone.
    if (std::filesystem::create_directories(dir, error))
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
}
