// The settings folder may come to hold a proxy password: it is its owner's alone from the
// moment it exists, never open to others for a moment before a chmod.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "TempDir.h"
#include "kacommon/ConfigDirectory.h"

namespace {

TEST(ConfigDirectory, IsMadeForItsOwnerAloneInOneStep) {
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        CTempDir home;
        const std::string config = home.File("config");
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const mode_t before = umask(mask);
        CreateConfigDirectory();
        // The parent was made first; what happens to the settings folder in it is watched.
        const std::string folder = ConfigDirectory();
        ASSERT_EQ(rmdir(folder.c_str()), 0);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(inotify_add_watch(watch, config.c_str(), IN_CREATE | IN_ATTRIB), 0);
        CreateConfigDirectory();
        umask(before);
        unsetenv("XDG_CONFIG_HOME");

        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        alignas(inotify_event) char events[4096];
        const ssize_t n = read(watch, events, sizeof events);
        close(watch);
        std::string seen;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            seen += (event->mask & IN_ATTRIB) ? "changed " : "created ";
            seen += event->len ? event->name : "";
            seen += ";";
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
        EXPECT_EQ(seen, "created tesselshot;") << "made with its mode, not changed afterwards";
    }
}

}  // namespace
