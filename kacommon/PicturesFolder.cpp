/*
 * Tries three candidates in order: the environment variable, the entry in user-dirs.dirs, then the
 * home folder. Each loses its trailing slashes and must be an existing absolute directory, so a
 * missing or malformed source is simply an empty string that falls through to the next.
 */
#include "kacommon/PicturesFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr char kKey[] = "XDG_PICTURES_DIR";

std::string Home() {
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? home : "";
}

bool IsFolder(const std::string& path) {
    // The error_code overload reports an unreadable path as false instead of throwing.
    std::error_code error;
    return !path.empty() && path[0] == '/' && std::filesystem::is_directory(path, error);
}

// user-dirs.dirs holds lines XDG_PICTURES_DIR="$HOME/Pictures": a quoted value that is
// either absolute or starts with $HOME/.
std::string FromUserDirsFile(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string folder = configHome && configHome[0] == '/' ? std::string(configHome)
                               : home.empty()                     ? std::string()
                                                                  : home + "/.config";
    if (folder.empty()) return {};
    std::ifstream in(folder + "/user-dirs.dirs");
    const std::string prefix = std::string(kKey) + "=\"";
    for (std::string line; std::getline(in, line);) {
        // At least one character must follow the prefix; otherwise the prefix's own quote would
        // pass as the closing one and the length below would wrap around.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // With home /home/me, "$HOME/Pictures" gives /home/me/Pictures.
        if (value.rfind("$HOME", 0) == 0) value = home.empty() ? "" : home + value.substr(5);
        return value;
    }
    return {};
}

}  // namespace

std::string UserPicturesFolder() {
    const std::string home = Home();
    const char* fromEnvironment = std::getenv(kKey);
    for (std::string folder :
         {std::string(fromEnvironment ? fromEnvironment : ""), FromUserDirsFile(home), home}) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (IsFolder(folder)) return folder;
    }
    return {};
}
