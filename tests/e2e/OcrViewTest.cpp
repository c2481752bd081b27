// The text recognition result window on the test display. Offline (no recognition
// service configured, no network needed): "Identifying...", then the lines where the text
// is; choosing lines with a drag and copying them; Control+C; saving and replacing a text
// file; Escape ends the program with the text still on the clipboard. Online, against the
// local stand-ins of the services: the lines of the reply where its boxes put them, and in
// translation mode their translations.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "recognition/NetCheck.h"
#include "tests/e2e/ClipboardProbe.h"
#include "tests/e2e/DemoRoundTrip.h"
#include "tests/e2e/TestDesktop.h"
#include "tests/recognition/FakeServices.h"

// After gtest, which Xlib's None macro would break.
#include <X11/extensions/XTest.h>

namespace {

using e2e::POINT;
using e2e::ReadFile;
using e2e::TestDesktop;

const std::string kDemo = OCR_VIEW_DEMO_BINARY;

// Where the demo opens its window and where it draws its three lines (picture pixels).
constexpr int kX = 100, kY = 100, kWidth = 420, kHeight = 200;
constexpr int kLineTop[3] = {20, 60, 100};
constexpr int kLineHeight = 26;

void WriteScript(const std::string& path, const std::string& text) {
    std::ofstream(path) << "#!/bin/sh\n" << text << "\n";
    chmod(path.c_str(), 0755);
}

// The clipboard's text, as another program pastes it.
std::string ClipboardText(const TestDesktop& desktop) {
    return e2e::Paste(desktop, "UTF8_STRING");
}

// xclip takes the clipboard from its background process, after the command has returned:
// wait until it holds it, or a copy made meanwhile would be overwritten.
void SetClipboard(TestDesktop& desktop, const std::string& text) {
    ASSERT_EQ(desktop.RunCommand({"xclip", "-selection", "clipboard", "-i"}, text), 0);
    ASSERT_TRUE(desktop.WaitFor([&] { return ClipboardText(desktop) == text; }));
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

// afterMs: the X server holds the key back that long after the last one (XTest's delay)
// and stamps it when it comes, whatever the test's own thread is kept from doing.
void Key(TestDesktop& desktop, const char* name, bool down, unsigned afterMs = 0) {
    Display* dpy = desktop.Dpy();
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XStringToKeysym(name)), down, afterMs);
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
        // The save dialog answers with the path in the file savepath.
        std::ofstream(desktop.TempDir() + "/savepath") << desktop.TempDir() << "/out/notes\n";
        WriteScript(bin + "/zenity", "cat " + desktop.TempDir() + "/savepath");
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
        // The last menu has gone: the one shown next is the one this click opens.
        ASSERT_TRUE(
            desktop.WaitFor([&] { return !desktop.IsShown(desktop.FindClientTitled("菜单")); }));
        desktop.Click(at.x, at.y, 1);
        ASSERT_NE(desktop.WaitForClientTitled("菜单"), None) << "the menu opens";
        desktop.Click(at.x + 60, at.y + 7 + 30 * nRow + 15, 1);
    }
    Window Focused() {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(desktop.Dpy(), &focus, &revert);
        return focus;
    }
    // Everything sent to the demo so far has been handled, and its window's Control+C poll
    // has run since: what it has not done by now, it does not do.
    void RoundTrip() { ASSERT_TRUE(marker.RoundTrip()); }
    // A drag over lines: the release opens the menu at the pointer.
    void DragOverLines(POINT from, POINT via, POINT to) {
        desktop.Press(from.x, from.y, 1);
        desktop.MovePointer(via.x, via.y);
        desktop.MovePointer(to.x, to.y);
        desktop.Release(1);
        ASSERT_NE(desktop.WaitForClientTitled("菜单"), None) << "the menu opens";
    }
    TestDesktop desktop;
    e2e::DemoRoundTrip marker{desktop, "ocr view demo marker"};
};

TEST_F(OcrViewTest, OfflineRecognitionCopySaveAndClose) {
    e2e::Process demo = desktop.StartCommand({kDemo, std::to_string(kX), std::to_string(kY)});
    // "Identifying..." in its white box in the middle, then the lines in white text.
    ASSERT_TRUE(desktop.WaitFor([&] { return StatusInk() > 200; }, 5000)) << demo.Stderr();
    ASSERT_TRUE(desktop.WaitFor([&] { return StatusInk() < 50; }, 15000)) << demo.Stderr();
    ASSERT_TRUE(desktop.WaitFor(
        [&] { return LineInk(0) > 100 && LineInk(1) > 100 && LineInk(2) > 100; }, 2000));
    EXPECT_NE(desktop.WaitForClientTitled("Lumora – Screenshot Tool", 1000), None);
    // The picture's white ground, darkened by black at 154/255: 255 * 101 / 255.
    EXPECT_EQ(desktop.GrabScreen()[std::size_t(kY + 190) * desktop.Width() + kX + 400], 0x656565u);
    // Nothing bright between the lines: the text is where it was found.
    EXPECT_LT(CountBright(desktop, kX + 10, kY + 48, kX + kWidth - 10, kY + 58), 20);

    // A drag over the first two lines, then "Copy".
    DragOverLines(POINT{kX + 5, kY + 12}, POINT{kX + 100, kY + 40}, POINT{kX + 200, kY + 65});
    desktop.Click(kX + 260, kY + 65 + 22, 1);
    std::string copied;
    ASSERT_TRUE(desktop.WaitFor(
        [&] { return (copied = ClipboardText(desktop)).find('\n') != std::string::npos; }));
    // Lines joined as the desktop's programs expect them: LF alone.
    const std::size_t lf = copied.find('\n');
    EXPECT_EQ(copied.substr(0, lf), "Hello World from Lumora");
    EXPECT_EQ(copied.find('\r'), std::string::npos) << copied;
    EXPECT_NE(copied.find("世界", lf), std::string::npos) << copied;
    EXPECT_EQ(copied.find("Copy these"), std::string::npos) << copied;

    // Control+C copies the selection again, once per press.
    SetClipboard(desktop, "elsewhere");
    Key(desktop, "Control_L", true);
    Key(desktop, "c", true);
    EXPECT_TRUE(desktop.WaitFor([&] { return ClipboardText(desktop) == copied; }, 2000))
        << demo.Stderr();
    SetClipboard(desktop, "while held");
    RoundTrip();
    EXPECT_EQ(ClipboardText(desktop), "while held");
    Key(desktop, "c", false);
    RoundTrip();  // the poll has seen the key go up
    Key(desktop, "c", true);
    EXPECT_TRUE(desktop.WaitFor([&] { return ClipboardText(desktop) == copied; }, 2000));
    Key(desktop, "c", false);
    Key(desktop, "Control_L", false);

    // "Search" opens the web search for the line, its UTF-8 text percent-encoded.
    ChooseFromMenu(POINT{kX + 50, kY + kLineTop[0] + 10}, 2);
    EXPECT_TRUE(desktop.WaitFor([&] {
        return ReadFile(desktop.TempDir() + "/opened") ==
               "https://www.bing.com/search?q=Hello%20World%20from%20Lumora&enc=utf-8\n";
    })) << ReadFile(desktop.TempDir() + "/opened");

    // "Save" writes every line, UTF-8 with CR LF, as notes.txt: the copied lines, each
    // ended by CR LF, then the third.
    const std::string saved = desktop.TempDir() + "/out/notes.txt";
    ChooseFromMenu(POINT{kX + 50, kY + kLineTop[2] + 10}, 3);
    ASSERT_TRUE(desktop.WaitFor([&] { return ReadFile(saved).size() > 0; }));
    const std::string text = ReadFile(saved);
    const std::string copiedCrLf = copied.substr(0, lf) + "\r\n" + copied.substr(lf + 1) + "\r\n";
    EXPECT_EQ(text.substr(0, copiedCrLf.size()), copiedCrLf);
    EXPECT_EQ(text.substr(text.size() - 18), "Copy these lines\r\n") << text;

    // Saving over it asks first; "确定" replaces it.
    std::ofstream(saved) << "old";
    ChooseFromMenu(POINT{kX + 50, kY + kLineTop[2] + 10}, 3);
    const Window question = desktop.WaitForClientTitled("Lumora - Prompt");
    ASSERT_NE(question, None);
    RoundTrip();
    EXPECT_EQ(ReadFile(saved), "old");
    // Placed and taking the keyboard: the window manager is done with it.
    ASSERT_TRUE(desktop.WaitFor([&] { return Focused() == question; }));
    const auto at = desktop.RootPosition(question);
    desktop.Click(at.x + 7 + 184 + 35, at.y + 7 + 127 + 12, 1);
    EXPECT_TRUE(desktop.WaitFor([&] { return ReadFile(saved) == text; }));
    // The keys below go to the window once the question has handed the focus back: a tap
    // is read from the key's own event, which a closing question would swallow.
    const Window window = desktop.FindClientTitled("Lumora – Screenshot Tool");
    ASSERT_TRUE(desktop.WaitFor([&] { return Focused() == window; }));

    // Escape closes the window and ends the program; the copied text (the third line, which
    // the clicks before "Save" selected) stays pasteable.
    SetClipboard(desktop, "x");
    Key(desktop, "Control_L", true);
    Key(desktop, "c", true);
    Key(desktop, "c", false);
    Key(desktop, "Control_L", false);
    ASSERT_TRUE(
        desktop.WaitFor([&] { return ClipboardText(desktop) == "Copy these lines"; }, 2000))
        << ClipboardText(desktop) << demo.Stderr();
    desktop.PressKey("Escape");
    int exitCode = -1;
    ASSERT_TRUE(demo.WaitExit(5000, &exitCode)) << demo.Stderr();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ClipboardText(desktop), "Copy these lines");
    e2e::EndProcess(e2e::ClipboardServer(desktop));
}

// The keyboard in the window and its menu: a tap of Control+C shorter than the window's
// 30 ms poll still copies; Escape closes the open menu and gives the focus back to the
// window; Down and Enter choose "Copy".
TEST_F(OcrViewTest, ShortControlCTapAndTheMenuKeys) {
    e2e::Process demo = desktop.StartCommand({kDemo, std::to_string(kX), std::to_string(kY)});
    ASSERT_TRUE(desktop.WaitFor([&] { return LineInk(0) > 100 && StatusInk() < 50; }, 15000))
        << demo.Stderr();
    const Window window = desktop.WaitForClientTitled("Lumora – Screenshot Tool", 1000);
    ASSERT_NE(window, None);
    auto menuShown = [&] {
        const Window menu = desktop.FindClientTitled("菜单");
        return menu != None && desktop.IsShown(menu);
    };

    // A click on the first line selects it and opens the menu, which takes the keyboard.
    desktop.MovePointer(kX + 50, kY + kLineTop[0] + 10);
    desktop.Click(kX + 50, kY + kLineTop[0] + 10, 1);
    ASSERT_TRUE(desktop.WaitFor(menuShown, 3000));
    ASSERT_TRUE(desktop.WaitFor([&] { return Focused() == desktop.FindClientTitled("菜单"); }));
    desktop.PressKey("Escape");
    EXPECT_TRUE(desktop.WaitFor([&] { return !menuShown(); }, 3000)) << "Escape closes the menu";
    EXPECT_TRUE(desktop.WaitFor([&] { return Focused() == window; }, 3000))
        << "the window has the focus again";
    EXPECT_TRUE(demo.Running()) << "the menu's Escape is not the window's";

    // 10 ms between the key's press and its release, Control around them.
    SetClipboard(desktop, "elsewhere");
    Key(desktop, "Control_L", true);
    Key(desktop, "c", true);
    Key(desktop, "c", false, 10);
    Key(desktop, "Control_L", false);
    EXPECT_TRUE(desktop.WaitFor(
        [&] { return ClipboardText(desktop) == "Hello World from Lumora"; }, 3000))
        << ClipboardText(desktop);

    // The menu again (the pointer stays on it): Down highlights "Copy", Enter runs it.
    SetClipboard(desktop, "elsewhere");
    desktop.Click(kX + 50, kY + kLineTop[0] + 10, 1);
    ASSERT_TRUE(desktop.WaitFor(menuShown, 3000));
    ASSERT_TRUE(desktop.WaitFor([&] { return Focused() == desktop.FindClientTitled("菜单"); }));
    desktop.PressKey("Down");
    desktop.PressKey("Return");
    EXPECT_TRUE(desktop.WaitFor([&] { return !menuShown(); }, 3000));
    EXPECT_TRUE(desktop.WaitFor(
        [&] { return ClipboardText(desktop) == "Hello World from Lumora"; }, 3000))
        << ClipboardText(desktop);
    EXPECT_TRUE(demo.Running());
    desktop.PressKey("Escape");
    EXPECT_TRUE(demo.WaitExit(5000)) << demo.Stderr();
    e2e::EndProcess(e2e::ClipboardServer(desktop));
}

// The stand-in's reply: two lines, at (9, 11)-(111, 31) and (20, 40)-(90, 60).
class OcrViewOnlineTest : public OcrViewTest {
protected:
    void SetUp() override {
        OcrViewTest::SetUp();
        ASSERT_TRUE(services.IsRunning());
        const ServiceSettings settings = services.Settings("ok-pages", "ok", 3);
        setenv("TESSEL_OCR_HOST", settings.m_strOcrHost.c_str(), 1);
        setenv("TESSEL_OCR_KEY", settings.m_strOcrKey.c_str(), 1);
        setenv("TESSEL_TRANSLATOR_HOST", settings.m_strTranslatorHost.c_str(), 1);
        setenv("TESSEL_TRANSLATOR_KEY", settings.m_strTranslatorKey.c_str(), 1);
        setenv("TESSEL_TRANSLATOR_REGION", settings.m_strTranslatorRegion.c_str(), 1);
        setenv("TESSEL_CA_FILE", settings.m_strCaFile.c_str(), 1);
    }
    void TearDown() override {
        for (const char* name :
             {"TESSEL_OCR_HOST", "TESSEL_OCR_KEY", "TESSEL_TRANSLATOR_HOST",
              "TESSEL_TRANSLATOR_KEY", "TESSEL_TRANSLATOR_REGION", "TESSEL_CA_FILE"})
            unsetenv(name);
    }
    bool RepliedLinesShown() {
        return CountBright(desktop, kX + 9, kY + 11, kX + 111, kY + 31) > 60 &&
               CountBright(desktop, kX + 20, kY + 40, kX + 90, kY + 60) > 60 && StatusInk() < 50;
    }
    // Drags over both lines and chooses "Copy"; returns what the clipboard then holds.
    std::string CopyBothLines() {
        DragOverLines(POINT{kX + 5, kY + 5}, POINT{kX + 60, kY + 30}, POINT{kX + 120, kY + 50});
        desktop.Click(kX + 180, kY + 50 + 22, 1);
        std::string copied;
        desktop.WaitFor(
            [&] { return (copied = ClipboardText(desktop)).find('\n') != std::string::npos; });
        return copied;
    }

    CFakeServices services;
};

TEST_F(OcrViewOnlineTest, RecognitionShowsTheRepliedLines) {
    e2e::Process demo = desktop.StartCommand({kDemo, std::to_string(kX), std::to_string(kY)});
    ASSERT_TRUE(desktop.WaitFor([&] { return RepliedLinesShown(); }, 10000)) << demo.Stderr();
    EXPECT_EQ(CopyBothLines(), "Hello \"world\" \\ 1/2\n你好世界");
    desktop.PressKey("Escape");
    EXPECT_TRUE(demo.WaitExit(5000));
    e2e::EndProcess(e2e::ClipboardServer(desktop));
}

TEST_F(OcrViewOnlineTest, TranslationShowsTheTranslatedLines) {
    e2e::Process demo =
        desktop.StartCommand({kDemo, std::to_string(kX), std::to_string(kY), "--translate"});
    ASSERT_TRUE(desktop.WaitFor([&] { return RepliedLinesShown(); }, 10000)) << demo.Stderr();
    // Both went to English: half of the first line's characters are not letters, which the
    // direction rule counts as not English.
    EXPECT_EQ(CopyBothLines(), "[en]Hello \"world\" \\ 1/2\n[en]你好世界");
    desktop.PressKey("Escape");
    EXPECT_TRUE(demo.WaitExit(5000));
    e2e::EndProcess(e2e::ClipboardServer(desktop));
}

// A service that never answers: the window stays in "Identifying...".
TEST_F(OcrViewOnlineTest, CloseButtonWhileIdentifyingOnlySaysSoAndEscapeEndsAtOnce) {
    setenv("TESSEL_OCR_KEY", "hang", 1);
    setenv("TESSEL_TIMEOUT", "20", 1);
    e2e::Process demo = desktop.StartCommand({kDemo, std::to_string(kX), std::to_string(kY)});
    ASSERT_TRUE(desktop.WaitFor([&] { return StatusInk() > 200; }, 5000)) << demo.Stderr();
    // The close button (top right, 29 pixels) answers with a toast and leaves the window.
    desktop.Click(kX + kWidth - 14, kY + 14, 1);
    EXPECT_NE(desktop.WaitForClientTitled("提示", 3000), None);
    EXPECT_TRUE(demo.Running());
    EXPECT_GT(StatusInk(), 200);
    // Escape closes it while the request still waits; the program ends without waiting for
    // the request, and the reply that never comes goes nowhere.
    desktop.Click(kX + 50, kY + 150, 1);
    const Window window = desktop.FindClientTitled("Lumora – Screenshot Tool");
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(window); }));
    desktop.PressKey("Escape");
    EXPECT_TRUE(demo.WaitExit(2000)) << demo.Stderr();
    unsetenv("TESSEL_TIMEOUT");
}

TEST_F(OcrViewTest, TextFileThatCannotBeWrittenShowsAWarning) {
    std::ofstream(desktop.TempDir() + "/savepath") << desktop.TempDir() << "/missing/notes\n";
    e2e::Process demo = desktop.StartCommand({kDemo, std::to_string(kX), std::to_string(kY)});
    ASSERT_TRUE(desktop.WaitFor([&] { return LineInk(0) > 100 && StatusInk() < 50; }, 15000))
        << demo.Stderr();
    ChooseFromMenu(POINT{kX + 50, kY + kLineTop[0] + 10}, 3);
    EXPECT_NE(desktop.WaitForClientTitled("提示", 3000), None);
    EXPECT_TRUE(demo.Running());
    struct stat st;
    EXPECT_NE(stat((desktop.TempDir() + "/missing").c_str(), &st), 0);
}

// The program itself: the same picture shown by another window is selected in the overlay
// and handed over with the toolbar's "Print recognition" or "Translation".
constexpr char kOverlayTitle[] = "截图-Tessel";

// Drags out sel (inclusive edges) on the overlay and clicks toolbar button k (7 "Print
// recognition", 8 "Translation") once the toolbar shows: 409 pixels wide, right-aligned
// with the selection, 3 pixels below it, its buttons 31 pixels apart.
struct Selection {
    int left, top, right, bottom;
};
void SelectAndClick(TestDesktop& desktop, const Selection& sel, int k) {
    desktop.Press(sel.left, sel.top, 1);
    for (int step = 1; step <= 4; ++step)
        desktop.MovePointer(sel.left + (sel.right - sel.left) * step / 4,
                            sel.top + (sel.bottom - sel.top) * step / 4);
    desktop.Release(1);
    const int nLeft = sel.right - 409, nTop = sel.bottom + 3;
    // The toolbar shows once the selection is fixed: its white strip.
    EXPECT_TRUE(desktop.WaitFor(
        [&] { return CountBright(desktop, nLeft + 2, nTop + 2, nLeft + 3, nTop + 3) == 1; }));
    desktop.Click(nLeft + 6 + 31 * k + 12, nTop + 5 + 12, 1);
}

// Shows the picture, starts the program, selects exactly the picture and presses toolbar
// button k; the program's run is returned.
e2e::Process SelectAndPress(TestDesktop& desktop, int k, e2e::Process& picture) {
    picture = desktop.StartCommand({kDemo, std::to_string(kX), std::to_string(kY), "--picture"});
    EXPECT_NE(desktop.WaitForClientTitled("text picture"), None);
    // Drawn: its white ground from corner to corner (one picture, put in one go).
    EXPECT_TRUE(desktop.WaitFor([&] {
        return CountBright(desktop, kX, kY, kX + 1, kY + 1) == 1 &&
               CountBright(desktop, kX + kWidth - 1, kY + kHeight - 1, kX + kWidth, kY + kHeight) ==
                   1;
    }));
    desktop.MovePointer(20, 20);
    e2e::Process run = desktop.Start({{"userID=1"}, {}, ""});
    EXPECT_NE(desktop.WaitForViewable(kOverlayTitle), None);
    EXPECT_TRUE(desktop.WaitForInputGrab());
    SelectAndClick(desktop, Selection{kX, kY, kX + kWidth - 1, kY + kHeight - 1}, k);
    return run;
}

TEST_F(OcrViewTest, PrintRecognitionFromTheToolbar) {
    e2e::Process picture;
    e2e::Process run = SelectAndPress(desktop, 7, picture);
    // The result window where the region was: "Identifying...", then the lines.
    ASSERT_NE(desktop.WaitForClientTitled("Lumora – Screenshot Tool"), None) << run.Stderr();
    EXPECT_TRUE(desktop.WaitFor([&] { return StatusInk() > 200; }, 5000));
    ASSERT_TRUE(desktop.WaitFor([&] { return StatusInk() < 50 && LineInk(0) > 100; }, 15000))
        << run.Stderr();
    EXPECT_GT(LineInk(1), 100);
    EXPECT_GT(LineInk(2), 100);
    // Choosing the first line and "Copy".
    ChooseFromMenu(POINT{kX + 50, kY + kLineTop[0] + 10}, 0);
    EXPECT_TRUE(
        desktop.WaitFor([&] { return ClipboardText(desktop) == "Hello World from Lumora"; }, 3000))
        << ClipboardText(desktop);
    desktop.PressKey("Escape");
    EXPECT_TRUE(run.WaitExit(5000)) << run.Stderr();
    EXPECT_EQ(ClipboardText(desktop), "Hello World from Lumora");
    e2e::EndProcess(e2e::ClipboardServer(desktop));
}

TEST_F(OcrViewOnlineTest, TranslationFromTheToolbar) {
    // The program asks the online service only with a way out to the internet, although
    // the stand-in is local.
    if (!SystemHasDefaultRoute()) GTEST_SKIP() << "no default route: the program refuses";
    e2e::Process picture;
    e2e::Process run = SelectAndPress(desktop, 8, picture);
    ASSERT_TRUE(desktop.WaitFor([&] { return RepliedLinesShown(); }, 10000)) << run.Stderr();
    EXPECT_EQ(CopyBothLines(), "[en]Hello \"world\" \\ 1/2\n[en]你好世界");
    desktop.PressKey("Escape");
    EXPECT_TRUE(run.WaitExit(5000)) << run.Stderr();
    e2e::EndProcess(e2e::ClipboardServer(desktop));
}

// A region 15 pixels high is refused: the warning shows, and the program ends only once
// the user has seen it and clicked elsewhere.
TEST_F(OcrViewTest, RefusedRecognitionEndsAfterItsWarning) {
    desktop.MovePointer(20, 20);
    e2e::Process run = desktop.Start({{"userID=1"}, {}, ""});
    ASSERT_NE(desktop.WaitForViewable(kOverlayTitle), None);
    ASSERT_TRUE(desktop.WaitForInputGrab());
    SelectAndClick(desktop, Selection{600, 300, 639, 314}, 7);
    EXPECT_NE(desktop.WaitForClientTitled("提示", 3000), None);
    // Time passing is what is checked here: a note would have gone by now (after 1300 ms),
    // and a warning waits for the user. Nothing is waited for.
    Sleep(1500);
    EXPECT_TRUE(run.Running());
    desktop.Click(1000, 700, 1);
    EXPECT_TRUE(run.WaitExit(3000)) << run.Stderr();
}

}  // namespace
