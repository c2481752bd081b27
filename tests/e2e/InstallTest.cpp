// The installed program: `cmake --install` into a scratch root (DESTDIR), the menu entry
// and the AppStream file as the desktop's validators see them, the icons and the manual
// page in place, and the installed program itself started as the menu entry starts it:
// a capture on the test display that finds its recognition module in the library folder
// it was installed to.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ClipboardProbe.h"
#include "TestDesktop.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr char kAppId[] = "org.tesselshot.TesselShot";

// Width and height from a PNG file's header; 0 x 0 when it is none.
std::pair<int, int> PngSize(const std::string& path) {
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto big = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | (unsigned char)bytes[at + i];
        return v;
    };
    return {big(16), big(20)};
}

// The value of key in a .desktop file's lines.
std::string DesktopKey(const std::string& path, const std::string& key) {
    std::istringstream lines(ReadFile(path));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The program has mapped this file into its memory.
bool HasMapped(pid_t pid, const std::string& path) {
    return ReadFile("/proc/" + std::to_string(pid) + "/maps").find(path) != std::string::npos;
}

class InstalledTree : public testing::Test {
protected:
    void SetUp() override {
        root = desktop.TempDir() + "/root";
        int status = -1;
        const std::string log = Output(desktop,
                                       {"env", "DESTDIR=" + root, CMAKE_COMMAND, "--install",
                                        TESSEL_BUILD_DIR, "--prefix", "/usr"},
                                       &status);
        ASSERT_EQ(status, 0) << log;
        usr = root + "/usr";
    }
    // The one file of this name under the tree, or empty.
    std::string Find(const std::string& name) {
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.path().filename() == name) return e.path().string();
        return {};
    }
    TestDesktop desktop;
    std::string root, usr;
};

TEST_F(InstalledTree, MenuEntryAppStreamIconsAndManualPageAreValid) {
    const std::string entry = usr + "/share/applications/" + kAppId + ".desktop";
    const std::string metainfo = usr + "/share/metainfo/" + kAppId + ".metainfo.xml";
    int status = -1;
    std::string out = Output(desktop, {"desktop-file-validate", entry}, &status);
    EXPECT_EQ(status, 0) << out;
    out = Output(desktop, {"appstreamcli", "validate", "--no-net", "--strict", metainfo}, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(DesktopKey(entry, "Terminal"), "false");
    EXPECT_EQ(DesktopKey(entry, "Categories"), "Utility;Graphics;");
    EXPECT_EQ(DesktopKey(entry, "Icon"), kAppId);
    EXPECT_NE(DesktopKey(entry, "Exec").find("userID="), std::string::npos);

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string icon = usr + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/" + kAppId + ".png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    EXPECT_NE(ReadFile(usr + "/share/icons/hicolor/scalable/apps/" + kAppId + ".svg").find("<svg"),
              std::string::npos);
    EXPECT_NE(ReadFile(usr + "/share/man/man1/tesselshot.1").find(".SH NAME"), std::string::npos);
    EXPECT_NE(ReadFile(usr + "/share/man/man1/tesselshot-ocr.1").find("tesselshot.1"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(usr + "/bin/tesselshot-ocr"));
}

TEST_F(InstalledTree, TheMenuEntrysCommandStartsACaptureThatFindsItsRecognitionModule) {
    const std::string program = usr + "/bin/tesselshot";
    const std::string module = Find("tesselshot-recognition.so");
    ASSERT_NE(module, "");
    EXPECT_EQ(fs::path(module).parent_path().filename(), "tesselshot") << module;
    EXPECT_NE(fs::path(module).parent_path(), fs::path(program).parent_path())
        << "not beside the program: found through the library folder";
    int status = -1;
    EXPECT_EQ(Output(desktop, {program, "--version"}, &status), "tesselshot " TESSEL_VERSION "\n");
    EXPECT_EQ(status, 0);

    // The Exec line with the installed program in place of its name.
    std::vector<std::string> exec = Words(
        DesktopKey(usr + "/share/applications/" + std::string(kAppId) + ".desktop", "Exec"));
    ASSERT_FALSE(exec.empty());
    ASSERT_EQ(exec[0], "tesselshot");
    exec[0] = program;
    exec.insert(exec.begin(), {"env", "XDG_CONFIG_HOME=" + desktop.TempDir() + "/config"});
    desktop.MovePointer(20, 20);
    Process run = desktop.StartCommand(exec);
    ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None) << run.Stderr();
    EXPECT_FALSE(HasMapped(run.Pid(), module)) << "loaded on the first recognition only";

    // A selection, then "Print recognition" (button 7 of the toolbar right-aligned under it
    // at scale 1, 409 pixels wide): the module is loaded from the installed tree.
    const int left = 100, top = 100, right = 519, bottom = 299;
    auto toolbarShown = [&] {
        const std::vector<std::uint32_t> screen = desktop.GrabScreen();
        return screen[std::size_t(bottom + 5) * desktop.Width() + right - 409 + 2] == 0xFFFFFFu;
    };
    // A drag made before the overlay holds the pointer goes to the desktop below: then
    // once more, until the toolbar shows.
    EXPECT_TRUE(desktop.WaitFor(
        [&] {
            desktop.Press(left, top, 1);
            desktop.MovePointer(left + 50, top + 50);
            desktop.MovePointer(right, bottom);
            desktop.Release(1);
            return desktop.WaitFor(toolbarShown, 2000);
        },
        10000));
    const int x = right - 409 + 6 + 31 * 7 + 12, y = bottom + 3 + 17;
    desktop.MovePointer(x, y);
    desktop.Click(x, y, 1);
    EXPECT_TRUE(desktop.WaitFor([&] { return HasMapped(run.Pid(), module); }, 10000))
        << run.Stderr();
    EXPECT_NE(desktop.WaitForClientTitled("Lumora – Screenshot Tool"), None);
    desktop.PressKey("Escape");
    int code = -1;
    EXPECT_TRUE(run.WaitExit(10000, &code)) << run.Stderr();
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace e2e
