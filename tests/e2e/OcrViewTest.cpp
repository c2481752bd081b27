// The text recognition result window on the test display, recognising offline (no
// recognition service configured, no network needed): "Identifying...", then the lines
// where the text is; choosing lines with a drag and copying them; Control+C; saving and
// replacing a text file; Escape ends the program with the text still on the clipboard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/e2e/TestDesktop.h"

// After gtest, which Xlib's None macro would break.
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

using e2e::POINT;
using e2e::TestDesktop;

const std::string kDemo = OCR_VIEW_DEMO_BINARY;

// Where the demo opens its window and where it draws its three lines (picture pixels).
constexpr int kX = 100, kY = 100, kWidth = 420, kHeight = 200;
constexpr int kLineTop[3] = {20, 60, 100};
constexpr int kLineHeight = 26;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteScript(const std::string& path, const std::string& text) {
    std::ofstream(path) << "#!/bin/sh\n" << text << "\n";
    chmod(path.c_str(), 0755);
}

// The clipboard's text, read by xclip as another program would.
std::string ClipboardText(const TestDesktop& desktop) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const std::string display = "DISPLAY=" + desktop.DisplayName();
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) envp.push_back(*e);
    envp.push_back(const_cast<char*>(display.c_str()));
    envp.push_back(nullptr);
    const char* argv[] = {"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc =
        posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; rc == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(fds[0]);
    if (rc == 0) waitpid(pid, nullptr, 0);
    return out;
}

void SetClipboard(TestDesktop& desktop, const std::string& text) {
    ASSERT_EQ(desktop.RunCommand({"xclip", "-selection", "clipboard", "-i"}, text), 0);
}

bool Bright(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) > 0xC0 && ((rgb >> 8) & 0xFF) > 0xC0 && (rgb & 0xFF) > 0xC0;
}

// Bright pixels inside a screen rectangle.
int CountBright(TestDesktop& desktop, int left, int top, int right, int bottom) {
    const std::vector<std::uint32_t> screen = desktop.GrabScreen();
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += Bright(screen[std::size_t(y) * desktop.Width() + x]);
    return n;
}

void Key(TestDesktop& desktop, const char* name, bool down) {
    Display* dpy = desktop.Dpy();
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XStringToKeysym(name)), down, 0);
    XSync(dpy, False);
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class OcrViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A save dialog that answers with a fixed path, and a URL opener that notes what
        // it was asked to open: both found first on the path.
        const std::string bin = desktop.TempDir() + "/bin";
        mkdir(bin.c_str(), 0755);
        mkdir((desktop.TempDir() + "/out").c_str(), 0755);
        WriteScript(bin + "/zenity", "echo " + desktop.TempDir() + "/out/notes");
        WriteScript(bin + "/xdg-open", "echo \"$1\" >> " + desktop.TempDir() + "/opened");
        setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
        setenv("TESSELSHOT_FILE_DIALOG", "zenity", 1);
        setenv("XDG_CONFIG_HOME", (desktop.TempDir() + "/config").c_str(), 1);
    }

    int LineInk(int nLine) {
        return CountBright(desktop, kX + 10, kY + kLineTop[nLine], kX + kWidth - 10,
                           kY + kLineTop[nLine] + kLineHeight);
    }
    int StatusInk() {
        return CountBright(desktop, kX + kWidth / 2 - 40, kY + kHeight / 2 - 10,
                           kX + kWidth / 2 + 40, kY + kHeight / 2 + 10);
    }
    // A click on a line opens the menu at the pointer; row nRow of it is then chosen.
    void ChooseFromMenu(POINT at, int nRow) {
        desktop.Click(at.x, at.y, 1);
        Sleep(300);
        desktop.MovePointer(at.x + 60, at.y + 7 + 30 * nRow + 15);
        Sleep(200);
        desktop.Click(at.x + 60, at.y + 7 + 30 * nRow + 15, 1);
    }
    TestDesktop desktop;
};

TEST_F(OcrViewTest, OfflineRecognitionCopySaveAndClose) {
    e2e::Process demo = desktop.StartCommand({kDemo, std::to_string(kX), std::to_string(kY)});
    // "Identifying..." in its white box in the middle, then the lines in white text.
    ASSERT_TRUE(desktop.WaitFor([&] { return StatusInk() > 200; }, 5000)) << demo.Stderr();
    ASSERT_TRUE(desktop.WaitFor([&] { return StatusInk() < 50; }, 15000)) << demo.Stderr();
    ASSERT_TRUE(desktop.WaitFor(
        [&] { return LineInk(0) > 100 && LineInk(1) > 100 && LineInk(2) > 100; }, 2000));
    // Nothing bright between the lines: the text is where it was found.
    EXPECT_LT(CountBright(desktop, kX + 10, kY + 48, kX + kWidth - 10, kY + 58), 20);

    // A drag over the first two lines, then "Copy".
    desktop.Press(kX + 5, kY + 12, 1);
    Sleep(100);
    desktop.MovePointer(kX + 100, kY + 40);
    Sleep(100);
    desktop.MovePointer(kX + 200, kY + 65);
    Sleep(100);
    desktop.Release(1);
    Sleep(300);
    desktop.MovePointer(kX + 260, kY + 65 + 22);
    Sleep(200);
    desktop.Click(kX + 260, kY + 65 + 22, 1);
    std::string copied;
    ASSERT_TRUE(desktop.WaitFor(
        [&] { return (copied = ClipboardText(desktop)).find("\r\n") != std::string::npos; }));
    const std::size_t crlf = copied.find("\r\n");
    EXPECT_EQ(copied.substr(0, crlf), "Hello World from Lumora");
    EXPECT_NE(copied.find("世界", crlf), std::string::npos) << copied;
    EXPECT_EQ(copied.find("Copy these"), std::string::npos) << copied;

    // Control+C copies the selection again, once per press.
    SetClipboard(desktop, "elsewhere");
    Key(desktop, "Control_L", true);
    Key(desktop, "c", true);
    EXPECT_TRUE(desktop.WaitFor([&] { return ClipboardText(desktop) == copied; }, 2000));
    SetClipboard(desktop, "while held");
    Sleep(300);
    EXPECT_EQ(ClipboardText(desktop), "while held");
    Key(desktop, "c", false);
    Sleep(100);
    Key(desktop, "c", true);
    EXPECT_TRUE(desktop.WaitFor([&] { return ClipboardText(desktop) == copied; }, 2000));
    Key(desktop, "c", false);
    Key(desktop, "Control_L", false);

    // "Save" writes every line, UTF-8 with CR LF, as notes.txt.
    const std::string saved = desktop.TempDir() + "/out/notes.txt";
    ChooseFromMenu(POINT{kX + 50, kY + kLineTop[2] + 10}, 3);
    ASSERT_TRUE(desktop.WaitFor([&] { return ReadFile(saved).size() > 0; }));
    const std::string text = ReadFile(saved);
    EXPECT_EQ(text.substr(0, copied.size() + 2), copied + "\r\n");
    EXPECT_EQ(text.substr(text.size() - 18), "Copy these lines\r\n") << text;

    // Saving over it asks first; "确定" replaces it.
    std::ofstream(saved) << "old";
    ChooseFromMenu(POINT{kX + 50, kY + kLineTop[2] + 10}, 3);
    const Window question = desktop.WaitForClientTitled("Lumora - Prompt");
    ASSERT_NE(question, None);
    Sleep(300);
    EXPECT_EQ(ReadFile(saved), "old");
    const auto at = desktop.RootPosition(question);
    desktop.MovePointer(at.x + 7 + 184 + 35, at.y + 7 + 127 + 12);
    Sleep(100);
    desktop.Click(at.x + 7 + 184 + 35, at.y + 7 + 127 + 12, 1);
    EXPECT_TRUE(desktop.WaitFor([&] { return ReadFile(saved) == text; }));

    // Escape closes the window and ends the program; the copied text (the third line, which
    // the clicks before "Save" selected) stays pasteable.
    SetClipboard(desktop, "x");
    Key(desktop, "Control_L", true);
    Key(desktop, "c", true);
    Sleep(200);
    Key(desktop, "c", false);
    Key(desktop, "Control_L", false);
    ASSERT_TRUE(
        desktop.WaitFor([&] { return ClipboardText(desktop) == "Copy these lines"; }, 2000));
    desktop.PressKey("Escape");
    int exitCode = -1;
    ASSERT_TRUE(demo.WaitExit(5000, &exitCode)) << demo.Stderr();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ClipboardText(desktop), "Copy these lines");
}

}  // namespace
