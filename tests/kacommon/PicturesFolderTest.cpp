/*
 * Checks how the pictures folder is chosen from the environment, the desktop's user-dirs.dirs file
 * and the home folder. Each case builds its setting from temporary folders and scoped environment
 * variables, then asks for the folder. The variables belong to the whole process, so they are put
 * back when their guards go out of scope, in reverse order of construction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "TempDir.h"
#include "kacommon/PicturesFolder.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable (unset for nullopt) for the test's length.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive the object; the callers pass string
    // literals. The old value is copied before the change, since setenv and unsetenv can
    // invalidate what getenv returned.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An unset variable is restored as unset, which is not the same as set to an empty string.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(UserPicturesFolder, TheDesktopsPicturesFolderElseHome) {
    CTempDir dir;
    const std::string home = dir.File("home"), config = dir.File("config");
    fs::create_directories(home + "/Bilder");
    fs::create_directories(home + "/Screens");
    fs::create_directories(config);
    // A trailing slash is dropped: "/Screens/" in the file gives "/Screens". A folder that is
    // relative or does not exist falls back to home, which is why there is no "Pictures" folder
    // here.
    struct Case {
        const char* what;
        std::optional<std::string> environment;   // XDG_PICTURES_DIR
        std::optional<std::string> userDirsLine;  // none: no user-dirs.dirs
        std::string expected;
    } cases[] = {
        {"from the file, under $HOME", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         home + "/Bilder"},
        {"from the file, absolute", std::nullopt, "XDG_PICTURES_DIR=\"" + home + "/Screens/\"",
         home + "/Screens"},
        {"the environment wins", home + "/Screens", "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         home + "/Screens"},
        {"a folder that does not exist", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Pictures\"", home},
        {"a relative folder", "Bilder", std::nullopt, home},
        {"no file", std::nullopt, std::nullopt, home},
        {"other folders only", std::nullopt, "XDG_DOWNLOAD_DIR=\"$HOME/Bilder\"", home},
    };
    // Both point into the temporary folder, so the real user's settings cannot influence the
    // result.
    const ScopedEnv homeEnv("HOME", home), configEnv("XDG_CONFIG_HOME", config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so no case inherits the variable from the one before.
        const ScopedEnv pictures("XDG_PICTURES_DIR", c.environment);
        // Removes the previous case's file; otherwise "no file" would still find one.
        fs::remove(config + "/user-dirs.dirs");
        if (c.userDirsLine)
            std::ofstream(config + "/user-dirs.dirs")
                << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                << *c.userDirsLine << "\n";
        EXPECT_EQ(UserPicturesFolder(), c.expected);
    }
}

TEST(UserPicturesFolder, EmptyWithoutAHome) {
    // With HOME unset there is nothing left to fall back on, and the result is an empty string.
    const ScopedEnv home("HOME", std::nullopt), pictures("XDG_PICTURES_DIR", std::nullopt),
        config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(UserPicturesFolder(), "");
}

}  // namespace
