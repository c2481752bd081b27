// The finishing actions as a user sees them: a copied selection with its annotations can be
// pasted after the program has ended; a saved one is a PNG file of exactly those pixels,
// written through the desktop's save dialog (zenity here, driven by XTest).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "ClipboardProbe.h"
#include "DemoAnnotations.h"
#include "SessionBus.h"
#include "TestDesktop.h"
#include "annotation/FinishedPicture.h"
#include "tests/ProposedFileNames.h"
#include "ui/PngDecode.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kCaptureDemo = CAPTURE_DEMO_BINARY;
constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr char kDialogTitle[] = "Select the path to save *.png file";
constexpr char kToastTitle[] = "提示";
constexpr char kQuestionTitle[] = "Lumora - Prompt";
constexpr char kHostTitle[] = "Tessel截图";
constexpr long kWmMainMenu = 0x4DD, kMainMenuExit = 7;

// The save dialog is zenity's on the test's display, never a portal of the session the
// tests run in, and without the accessibility bus it would wait for. Set for the test
// process, so that every program it starts inherits it.
void UseZenity() {
    setenv("TESSELSHOT_FILE_DIALOG", "zenity", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
}

// A screen whose every part differs: colour windows over a grey root.
void PaintScreen(TestDesktop& desktop) {
    desktop.CreateColourWindow(0, 0, desktop.Width(), desktop.Height(), 0x505860);
    desktop.CreateColourWindow(150, 120, 260, 180, 0xC02020);
    desktop.CreateColourWindow(330, 200, 240, 200, 0x2050E0);
    desktop.CreateColourWindow(200, 330, 120, 90, 0x30B040);
}

// The screen as the program froze it: 32-bit BGRA, every alpha 255.
CImage ScreenImage(TestDesktop& desktop) {
    std::vector<std::uint32_t> pixels = desktop.GrabScreen();
    CImage image;
    image.Create(desktop.Width(), -desktop.Height(), 32);
    for (int y = 0; y < desktop.Height(); ++y)
        for (int x = 0; x < desktop.Width(); ++x) {
            const std::uint32_t p = pixels[std::size_t(y) * desktop.Width() + x];
            BYTE* d = image.GetPixelAddress(x, y);
            d[0] = BYTE(p), d[1] = BYTE(p >> 8), d[2] = BYTE(p >> 16), d[3] = 255;
        }
    return image;
}

CImage Expected(const CImage& screen, const RECT& sel, bool annotated) {
    CShotToolList tools;
    if (annotated) AddDemoAnnotations(tools, sel);
    CImage picture;
    ComposeFinishedPicture(screen, sel, tools, picture);
    return picture;
}

// "same" or where the first difference is.
std::string Compare(const CImage& expected, const std::string& png) {
    CImage actual;
    if (!DecodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, actual))
        return "not a PNG file (" + std::to_string(png.size()) + " bytes)";
    if (actual.GetWidth() != expected.GetWidth() || actual.GetHeight() != expected.GetHeight())
        return "size " + std::to_string(actual.GetWidth()) + "x" +
               std::to_string(actual.GetHeight());
    for (int y = 0; y < actual.GetHeight(); ++y)
        for (int x = 0; x < actual.GetWidth(); ++x)
            for (int c = 0; c < 3; ++c)
                if (actual.GetPixelAddress(x, y)[c] != expected.GetPixelAddress(x, y)[c])
                    return "differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "same";
}

bool Differs(const CImage& a, const CImage& b) {
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (std::memcmp(a.GetPixelAddress(x, y), b.GetPixelAddress(x, y), 3) != 0) return true;
    return false;
}

// A popup of a GTK dialog's own (override-redirect, naming the dialog as its owner), such
// as the name field's completions.
bool IsPopupOf(TestDesktop& desktop, Window window, Window dialog) {
    XWindowAttributes attrs;
    return desktop.TransientFor(window) == dialog &&
           XGetWindowAttributes(desktop.Dpy(), window, &attrs) && attrs.override_redirect &&
           attrs.map_state == IsViewable;
}

// The dialog's name field has the keyboard focus once the dialog has it.
void TypeIntoDialog(TestDesktop& desktop, const std::string& path) {
    const Window dialog = desktop.WaitForClientTitled(kDialogTitle, 10000);
    ASSERT_NE(dialog, None) << "no save dialog";
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(dialog); }, 10000))
        << "the save dialog has the focus";
    desktop.RunCommand({"xdotool", "key", "ctrl+a"});
    desktop.RunCommand({"xdotool", "type", "--delay", "2", path});
    desktop.PressKey("Return");
}

TEST(CopyAndSave, ACopiedSelectionWithTwoAnnotationsOutlivesTheProgram) {
    TestDesktop desktop(800, 600);
    PaintScreen(desktop);
    const CImage screen = ScreenImage(desktop);
    const RECT sel{120, 100, 419, 299};
    const CImage expected = Expected(screen, sel, true);
    ASSERT_TRUE(Differs(expected, Expected(screen, sel, false))) << "the annotations show";

    Process demo = desktop.StartCommand({kCaptureDemo, "copy", "120", "100", "419", "299"});
    int code = -1;
    ASSERT_TRUE(demo.WaitExit(15000, &code));
    EXPECT_EQ(code, 0) << demo.Stderr();
    EXPECT_EQ(Compare(expected, Paste(desktop, "image/png")), "same");
    const pid_t helper = ClipboardServer(desktop);
    EXPECT_GT(helper, 0);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(Compare(expected, Paste(desktop, "image/png")), "same") << "a while later";
    EndProcess(helper);
}

TEST(CopyAndSave, ASavedSelectionHoldsItsPixelsAndAnnotations) {
    TestDesktop desktop(800, 600);
    PaintScreen(desktop);
    const CImage screen = ScreenImage(desktop);
    const RECT sel{100, 90, 399, 289};
    UseZenity();
    Process demo = desktop.StartCommand({kCaptureDemo, "save", "100", "90", "399", "289"});
    const std::string path = desktop.TempDir() + "/annotated";
    TypeIntoDialog(desktop, path);
    int code = -1;
    ASSERT_TRUE(demo.WaitExit(15000, &code));
    EXPECT_EQ(Compare(Expected(screen, sel, true), ReadFile(path + ".png")), "same");
}

// The real program: a selection dragged out, then a double click inside it.
class SaveFromOverlay : public testing::Test {
protected:
    SaveFromOverlay() : desktop(800, 600) {
        UseZenity();
        PaintScreen(desktop);
        screen = ScreenImage(desktop);
    }

    Process StartAndSelect(const std::string& cwd = "",
                           const std::map<std::string, std::string>& env = {}) {
        Process run = desktop.Start({{"userID=1"}, env, cwd});
        EXPECT_NE(desktop.WaitForViewable(kOverlayTitle), None);
        EXPECT_TRUE(desktop.WaitForInputGrab()) << "the overlay takes keyboard and pointer";
        desktop.Press(int(sel.left), int(sel.top), 1);
        desktop.MovePointer(int(sel.left) + 50, int(sel.top) + 40);
        desktop.MovePointer(int(sel.right), int(sel.bottom));
        desktop.Release(1);
        EXPECT_TRUE(WaitForToolbar()) << "the selection is fixed";
        return run;
    }

    // The toolbar lies under the selection, right-aligned: 13 buttons of 25 pixels, 6 apart
    // (at scale 1.0). It shows, a white strip, once the selection is fixed.
    int ToolbarLeft() const { return int(sel.right) - 409; }
    int ToolbarMiddle() const { return int(sel.bottom) + 3 + 17; }
    e2e::POINT ToolbarButton(int index) const {
        return {ToolbarLeft() + 6 + index * 31 + 12, ToolbarMiddle()};
    }
    bool WaitForToolbar() {
        const int x = ToolbarLeft() + 2, y = int(sel.bottom) + 3 + 2;
        return desktop.WaitFor(
            [&] { return desktop.GrabScreen()[std::size_t(y) * desktop.Width() + x] == 0xFFFFFF; });
    }

    void DoubleClickInside() {
        desktop.Click(int(sel.left) + 60, int(sel.top) + 60, 1);
        desktop.Click(int(sel.left) + 60, int(sel.top) + 60, 1);
    }

    // A home of the test's own whose pictures folder, where the first save dialog starts,
    // is Home() + "/Bilder".
    std::string Home() const { return desktop.TempDir() + "/home"; }
    std::string MakePicturesFolder() {
        const std::string folder = Home() + "/Bilder";
        fs::create_directories(folder);
        fs::create_directories(desktop.TempDir() + "/config");
        std::ofstream(desktop.TempDir() + "/config/user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
        return folder;
    }

    // Every name the program can propose in the next few seconds, with extension added,
    // each a file holding "PRECIOUS".
    static std::vector<std::string> FilesOfProposedNames(const std::string& folder,
                                                         const std::string& extension) {
        return tests::FilesOfProposedNames(folder, extension, "PRECIOUS");
    }

    // The toast's panel is on the screen: most of it white (nothing of the overlay here
    // is), inside its soft shadow.
    bool ToastOnScreen(Window toast) {
        XWindowAttributes attrs;
        if (!desktop.IsShown(toast) || !XGetWindowAttributes(desktop.Dpy(), toast, &attrs))
            return false;
        const POINT at = desktop.RootPosition(toast);
        constexpr int kInset = 9;  // the shadow and a little more
        const std::vector<std::uint32_t> pixels = desktop.GrabScreen();
        int white = 0, all = 0;
        for (int y = std::max(0, at.y + kInset);
             y < std::min(desktop.Height(), at.y + attrs.height - kInset); ++y)
            for (int x = std::max(0, at.x + kInset);
                 x < std::min(desktop.Width(), at.x + attrs.width - kInset); ++x) {
                ++all;
                white += pixels[std::size_t(y) * desktop.Width() + x] == 0xFFFFFF;
            }
        return all > 0 && white * 2 > all;
    }

    // A window the dialog has opened over itself (its question), once it is shown; not a
    // popup of its own.
    Window WaitForQuestionOver(Window dialog) {
        Window question = None;
        desktop.WaitFor(
            [&] {
                question = FindShown([&](Window w) {
                    return desktop.TransientFor(w) == dialog && !IsPopupOf(desktop, w, dialog);
                });
                return question != None;
            },
            10000);
        return question;
    }

    // A shown window, a client inside its frame included, for which match holds.
    Window FindShown(const std::function<bool(Window)>& match) {
        Window found = None;
        auto search = [&](Window parentWindow, auto& self, int depth) -> void {
            Window root, parent, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(desktop.Dpy(), parentWindow, &root, &parent, &children, &count)) return;
            for (unsigned i = 0; i < count && found == None; ++i) {
                if (match(children[i]) && desktop.IsShown(children[i]))
                    found = children[i];
                else if (depth < 2)
                    self(children[i], self, depth + 1);
            }
            if (children) XFree(children);
        };
        search(DefaultRootWindow(desktop.Dpy()), search, 0);
        return found;
    }

    TestDesktop desktop;
    CImage screen;
    RECT sel{140, 110, 459, 349};
};

TEST_F(SaveFromOverlay, KeepsPngInEitherCaseAndAppendsItToAnyOtherSpelling) {
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {{"picture.PNG", "picture.PNG"}, {"picture.Png", "picture.Png.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Process run = StartAndSelect();
        DoubleClickInside();
        TypeIntoDialog(desktop, desktop.TempDir() + "/" + c.typed);
        int code = -1;
        ASSERT_TRUE(run.WaitExit(10000, &code));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(
            Compare(Expected(screen, sel, false), ReadFile(desktop.TempDir() + "/" + c.written)),
            "same");
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(fs::exists(desktop.TempDir() + "/" + c.typed));
        }
    }
}

TEST_F(SaveFromOverlay, ControlSSavesLikeTheSaveButton) {
    Process run = StartAndSelect();
    desktop.PressKeyWith("Control_L", "s");
    TypeIntoDialog(desktop, desktop.TempDir() + "/by-key");
    int code = -1;
    ASSERT_TRUE(run.WaitExit(10000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Compare(Expected(screen, sel, false), ReadFile(desktop.TempDir() + "/by-key.png")),
              "same");
}

TEST_F(SaveFromOverlay, CancellingReturnsToTheOverlayWhichStillEndsOnLosingActivation) {
    Window other = desktop.CreateManagedColourWindow(600, 450, 150, 100, 0x808000);
    Process run = StartAndSelect();
    const std::vector<std::uint32_t> before = desktop.GrabScreen();
    DoubleClickInside();
    const Window dialog = desktop.WaitForClientTitled(kDialogTitle, 10000);
    ASSERT_NE(dialog, None);
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(dialog); }, 10000));
    desktop.PressKey("Escape");
    EXPECT_TRUE(desktop.WaitFor([&] { return desktop.GrabScreen() == before; }, 5000))
        << "the overlay shows what it showed before";
    // The window manager has dealt with the closed dialog (and moved the focus as it will).
    ASSERT_TRUE(desktop.SyncWithWindowManager());
    EXPECT_TRUE(run.Running()) << "cancelling does not end the capture";
    XSetInputFocus(desktop.Dpy(), other, RevertToParent, CurrentTime);
    XSync(desktop.Dpy(), False);
    int code = -1;
    EXPECT_TRUE(run.WaitExit(5000, &code));
    EXPECT_EQ(code, 0);
}

// "Completion" that cannot make its picture (memory runs out) copies nothing and says so
// above the overlay; the capture stays.
TEST_F(SaveFromOverlay, CompletionWithoutAPictureKeepsTheCaptureAndShowsWhy) {
    Process demo = desktop.StartCommand({kCaptureDemo, "copy-unmade", "300", "200", "100", "100"});
    const Window toast = desktop.WaitForClientTitled(kToastTitle, 10000);
    ASSERT_NE(toast, None) << "the failure is shown";
    EXPECT_TRUE(desktop.WaitFor([&] { return ToastOnScreen(toast); }, 3000))
        << "the failure is on the screen, above the overlay";
    EXPECT_TRUE(demo.Running()) << "the capture stays";
    EXPECT_TRUE(desktop.IsShown(desktop.FindWindowTitled(kOverlayTitle)));
    desktop.PressKey("Escape");
    int code = -1;
    EXPECT_TRUE(demo.WaitExit(5000, &code));
    EXPECT_EQ(code, 0);
}

// Each save dialog that runs here: zenity's, the desktop portal's and kdialog's, the last
// two on a session bus of the test (kdialog would otherwise start a bus of its own that
// outlives the test).
class SaveDialogPath : public SaveFromOverlay, public testing::WithParamInterface<std::string> {
protected:
    // What makes the program take this path.
    std::map<std::string, std::string> DialogEnvironment() {
        if (GetParam() == "zenity") return {};
        bus = std::make_unique<SessionBus>(desktop);
        return {{"TESSELSHOT_FILE_DIALOG", GetParam()},
                {"DBUS_SESSION_BUS_ADDRESS", bus->Address()}};
    }

    // Opens the save dialog with a double click; the dialog once it has the focus.
    Window OpenDialog() {
        DoubleClickInside();
        Window dialog = None;
        // kdialog adds its own name to the title.
        desktop.WaitFor(
            [&] {
                dialog = FindShown(
                    [&](Window w) { return desktop.TitleOf(w).starts_with(kDialogTitle); });
                return dialog != None;
            },
            20000);
        if (dialog != None &&
            desktop.WaitFor([&] { return desktop.HasFocusWithin(dialog); }, 10000))
            return dialog;
        return None;
    }

    std::unique_ptr<SessionBus> bus;
};

// The window manager moves the focus on its own once the dialog has gone, whenever it gets
// to it: here only after the overlay is back with its grabs (the window manager is stopped
// from the cancel until then, and for 0.3 s at least).
class SlowWindowManager : public SaveDialogPath {};

TEST_P(SlowWindowManager, CancellingReturnsToTheOverlayEveryTimeWhateverItDoesWithTheFocus) {
    const Window other = desktop.CreateManagedColourWindow(600, 450, 150, 100, 0x808000);
    Process run = StartAndSelect("", DialogEnvironment());
    const std::vector<std::uint32_t> before = desktop.GrabScreen();
    const pid_t windowManager = desktop.WindowManagerPid();
    ASSERT_GT(windowManager, 0);
    const Window overlay = desktop.FindWindowTitled(kOverlayTitle);
    for (int cancel = 1; cancel <= 20; ++cancel) {
        SCOPED_TRACE("cancel " + std::to_string(cancel));
        const Window dialog = OpenDialog();
        ASSERT_NE(dialog, None) << "a save dialog with the focus";
        if (GetParam() == "portal" && cancel == 1) {
            EXPECT_EQ(desktop.TransientFor(dialog), overlay)
                << "the portal was told the dialog's parent";
        }
        // Stopped only once it is idle: stopped while it holds the server grabbed (as it
        // does while it takes a window on), it would stop the whole display.
        ASSERT_TRUE(desktop.SyncWithWindowManager());
        bool back = false;
        {
            const StoppedProcess stall(windowManager);
            desktop.PressKey("Escape");
            back = desktop.WaitFor([&] { return desktop.GrabScreen() == before; }, 10000);
            // The stall's length, not a wait for anything.
            std::this_thread::sleep_until(stall.Since() + std::chrono::milliseconds(300));
        }
        ASSERT_TRUE(back) << "the overlay is back while the window manager stalls";
        ASSERT_TRUE(desktop.SyncWithWindowManager());
        ASSERT_TRUE(run.Running()) << "cancelling does not end the capture";
        ASSERT_TRUE(desktop.GrabScreen() == before) << "the overlay shows what it showed before";
    }
    XSetInputFocus(desktop.Dpy(), other, RevertToParent, CurrentTime);
    XSync(desktop.Dpy(), False);
    int code = -1;
    EXPECT_TRUE(run.WaitExit(5000, &code)) << "the overlay still ends on losing activation";
    EXPECT_EQ(code, 0);
}

std::string DialogName(const testing::TestParamInfo<std::string>& info) {
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SlowWindowManager, testing::Values("zenity", "portal"),
                         DialogName);

// A file of the name chosen is never replaced without a question; answered no, it stays.
class ExistingFile : public SaveDialogPath {};

TEST_P(ExistingFile, TheDialogAsksBeforeReplacingItAndNoKeepsIt) {
    const std::string folder = MakePicturesFolder();
    std::map<std::string, std::string> env = DialogEnvironment();
    env["HOME"] = Home();
    Process run = StartAndSelect("", env);
    // The name proposed is there, as it is and with ".png" (a dialog may add it itself).
    std::vector<std::string> files = FilesOfProposedNames(folder, "");
    for (const std::string& file : FilesOfProposedNames(folder, ".png")) files.push_back(file);
    const Window dialog = OpenDialog();
    ASSERT_NE(dialog, None) << "a save dialog with the focus";
    desktop.PressKey("Return");  // the name proposed
    const Window question = WaitForQuestionOver(dialog);
    ASSERT_NE(question, None) << "the dialog asks before replacing the file";
    // GTK's question takes the keys while it is shown, wherever the focus is in the dialog;
    // Qt's only once it has the focus.
    ASSERT_TRUE(desktop.WaitFor(
        [&] {
            return desktop.HasFocusWithin(question) ||
                   (GetParam() != "kdialog" && desktop.HasFocusWithin(dialog));
        },
        10000));
    desktop.PressKey("Escape");  // no: back in the dialog
    ASSERT_TRUE(desktop.WaitFor([&] { return !desktop.IsShown(question); }, 10000));
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(dialog); }, 10000));
    desktop.PressKey("Escape");  // and no file at all
    ASSERT_TRUE(desktop.WaitFor([&] { return !desktop.IsShown(dialog); }, 10000));
    ASSERT_TRUE(desktop.SyncWithWindowManager());
    EXPECT_TRUE(run.Running()) << "the capture stays";
    for (const std::string& file : files) EXPECT_TRUE(ReadFile(file) == "PRECIOUS") << file;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ExistingFile, testing::Values("zenity", "portal", "kdialog"),
                         DialogName);

// The dialog asks about the name it was given; a file that name only reaches with ".png"
// added is asked about by the program, and "no" returns to the overlay. The name here is
// the one proposed (Orvane, Shot, the time to the second), taken as it is: a second save
// within the same second meets the first one's file.
// The GTK file chooser completes the name in its field once it has read the folder, if
// its field has the focus by then: to the one file whose name begins with it, the rest of
// that name added and selected, so that the Enter saves as "name.png" and the chooser asks
// itself. A second file beginning with the name leaves it nothing to add.
TEST_F(SaveFromOverlay, AFileReachedByAddingPngIsAskedAboutToo) {
    const std::string folder = MakePicturesFolder();
    Process run = StartAndSelect("", {{"HOME", Home()}});
    const std::vector<std::uint32_t> before = desktop.GrabScreen();
    std::vector<std::string> files = FilesOfProposedNames(folder, ".png");
    for (const std::string& file : FilesOfProposedNames(folder, " (2).png")) files.push_back(file);
    DoubleClickInside();
    const Window dialog = desktop.WaitForClientTitled(kDialogTitle, 10000);
    ASSERT_NE(dialog, None) << "no save dialog";
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(dialog); }, 10000));
    desktop.PressKey("Return");  // the name proposed
    const Window question = desktop.WaitForClientTitled(kQuestionTitle, 10000);
    ASSERT_NE(question, None) << "the program asks before replacing the file";
    // The window manager may take the focus from it as it sees the dialog go; then the
    // user clicks it first.
    ASSERT_TRUE(desktop.SyncWithWindowManager());
    if (!desktop.HasFocusWithin(question))
        XSetInputFocus(desktop.Dpy(), question, RevertToParent, CurrentTime);
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(question); }, 10000));
    desktop.PressKey("Escape");  // no
    EXPECT_TRUE(desktop.WaitFor([&] { return desktop.GrabScreen() == before; }, 10000))
        << "the overlay is back as it was";
    ASSERT_TRUE(desktop.SyncWithWindowManager());
    EXPECT_TRUE(run.Running()) << "the capture stays";
    for (const std::string& file : files) EXPECT_TRUE(ReadFile(file) == "PRECIOUS") << file;
    desktop.PressKey("Escape");
    EXPECT_TRUE(run.WaitExit(5000));
}

// Before any save has succeeded the dialog starts in the user's pictures folder, not in
// the program's working folder: a bare name typed there lands in that folder.
TEST_F(SaveFromOverlay, TheFirstDialogOpensInTheUsersPicturesFolder) {
    const std::string home = desktop.TempDir() + "/home", cwd = desktop.TempDir() + "/cwd";
    fs::create_directories(home + "/Bilder");
    fs::create_directories(cwd);
    fs::create_directories(desktop.TempDir() + "/config");
    std::ofstream(desktop.TempDir() + "/config/user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    Process run = StartAndSelect(cwd, {{"HOME", home}});
    DoubleClickInside();
    TypeIntoDialog(desktop, "first.png");
    int code = -1;
    ASSERT_TRUE(run.WaitExit(10000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Compare(Expected(screen, sel, false), ReadFile(home + "/Bilder/first.png")), "same");
    EXPECT_FALSE(fs::exists(cwd + "/first.png"));
}

TEST_F(SaveFromOverlay, TheProgramsExitClosesAnOpenSaveDialogWithoutSaving) {
    Process run = StartAndSelect();
    DoubleClickInside();
    const Window dialog = desktop.WaitForClientTitled(kDialogTitle, 10000);
    ASSERT_NE(dialog, None);
    desktop.SendProgramMessage(desktop.FindWindowTitled(kHostTitle), kWmMainMenu, kMainMenuExit, 0);
    int code = -1;
    ASSERT_TRUE(run.WaitExit(5000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(desktop.WaitFor([&] { return !desktop.IsShown(dialog); }, 3000));
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(desktop.TempDir()))
        entries += e.path().extension() == ".png";
    EXPECT_EQ(entries, 0u);
}

TEST_F(SaveFromOverlay, ASecondStartWhileTheDialogIsOpenEndsItAndOpensANewCapture) {
    Process run = StartAndSelect();
    const Window first = desktop.FindWindowTitled(kOverlayTitle);
    DoubleClickInside();
    const Window dialog = desktop.WaitForClientTitled(kDialogTitle, 10000);
    ASSERT_NE(dialog, None);
    Process second = desktop.Start({{"userID=2"}, {}, ""});
    EXPECT_TRUE(second.WaitExit(5000));
    EXPECT_TRUE(desktop.WaitFor([&] { return !desktop.IsShown(dialog); }, 3000));
    EXPECT_TRUE(desktop.WaitFor(
        [&] {
            const Window now = desktop.FindWindowTitled(kOverlayTitle);
            return now != None && now != first && desktop.IsShown(now);
        },
        5000))
        << "a new overlay replaces the one whose dialog was open";
    EXPECT_TRUE(run.Running());
    ASSERT_TRUE(desktop.WaitForInputGrab()) << "the new overlay takes keyboard and pointer";
    desktop.PressKey("Escape");
    int code = -1;
    EXPECT_TRUE(run.WaitExit(5000, &code));
    EXPECT_EQ(code, 0);
}

TEST_F(SaveFromOverlay, CompletionCopiesTheSelectionWithItsArrowAndTheCopyOutlivesTheProgram) {
    Process run = StartAndSelect();
    // The arrow is the third button, "Completion" the last.
    const e2e::POINT arrow = ToolbarButton(2), completion = ToolbarButton(12);
    desktop.Click(arrow.x, arrow.y, 1);
    // Its option panel opens under the toolbar, the thinnest size lit.
    const int levelX = ToolbarLeft() + 2 * 31 + 6 + 1, levelY = int(sel.bottom) + 3 + 35 + 2 + 6;
    ASSERT_TRUE(desktop.WaitFor([&] {
        return desktop.GrabScreen()[std::size_t(levelY) * desktop.Width() + levelX] == 0x6B6D6E;
    })) << "the arrow is chosen";
    const std::vector<std::uint32_t> unannotated = desktop.GrabScreen();
    const ::POINT from{int(sel.left) + 40, int(sel.top) + 40},
        to{int(sel.left) + 160, int(sel.top) + 120};
    desktop.Press(from.x, from.y, 1);
    for (int i = 1; i <= 10; ++i)
        desktop.MovePointer(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
    desktop.Release(1);
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.GrabScreen() != unannotated; }))
        << "the arrow shows";
    desktop.Click(completion.x, completion.y, 1);
    int code = -1;
    ASSERT_TRUE(run.WaitExit(10000, &code));
    EXPECT_EQ(code, 0);

    CImage pasted;
    const std::string png = Paste(desktop, "image/png");
    ASSERT_TRUE(DecodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, pasted));
    const CImage plain = Expected(screen, sel, false);
    ASSERT_EQ(pasted.GetWidth(), plain.GetWidth());
    ASSERT_EQ(pasted.GetHeight(), plain.GetHeight());
    // The selection's own pixels everywhere but around the arrow, and the arrow there.
    const RECT arrowBox{from.x - 30 - sel.left, from.y - 30 - sel.top, to.x + 30 - sel.left,
                        to.y + 30 - sel.top};
    int changed = 0, wrong = 0;
    for (int y = 0; y < plain.GetHeight(); ++y)
        for (int x = 0; x < plain.GetWidth(); ++x) {
            const bool same =
                std::memcmp(pasted.GetPixelAddress(x, y), plain.GetPixelAddress(x, y), 3) == 0;
            if (PtInRect(arrowBox, ::POINT{x, y}))
                changed += !same;
            else
                wrong += !same;
        }
    EXPECT_EQ(wrong, 0) << "pixels changed away from the arrow";
    EXPECT_GT(changed, 200) << "the arrow is in the picture";
    EndProcess(ClipboardServer(desktop));
}

// A folder nobody may write into, root included (an immutable folder where permissions do
// not bind); false when this machine offers neither.
bool MakeReadOnly(const std::string& dir) {
    if (geteuid() != 0) return chmod(dir.c_str(), 0555) == 0;
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) close(fd);
    return done;
}

void MakeWritable(const std::string& dir) {
    chmod(dir.c_str(), 0755);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) close(fd);
}

// The old file is the one of the name the dialog proposes; the program writes that name
// with ".png" added, which it may not make either.
TEST_F(SaveFromOverlay, AFolderThatCannotBeWrittenKeepsTheOverlayAndTheOldFile) {
    const std::string dir = MakePicturesFolder();
    Process run = StartAndSelect("", {{"HOME", Home()}});
    const std::vector<std::string> files = FilesOfProposedNames(dir, "");
    if (!MakeReadOnly(dir)) GTEST_SKIP() << "no way to make a folder read-only here";
    DoubleClickInside();
    const Window dialog = desktop.WaitForClientTitled(kDialogTitle, 10000);
    ASSERT_NE(dialog, None) << "no save dialog";
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocusWithin(dialog); }, 10000));
    desktop.PressKey("Return");  // the name proposed
    const Window question = WaitForQuestionOver(dialog);
    ASSERT_NE(question, None) << "the dialog asks before replacing the old file";
    // The question takes the keys while it is shown, wherever the focus is in the dialog.
    ASSERT_TRUE(desktop.WaitFor(
        [&] { return desktop.HasFocusWithin(question) || desktop.HasFocusWithin(dialog); }, 10000));
    desktop.PressKey("Return");  // replace it
    const Window toast = desktop.WaitForClientTitled(kToastTitle, 3000);
    ASSERT_NE(toast, None) << "the reason is shown";
    EXPECT_TRUE(desktop.WaitFor([&] { return ToastOnScreen(toast); }, 3000))
        << "the reason is on the screen, above the overlay";
    // It stays until the user does something: past a note's 1.3 s, and while the overlay
    // keeps itself in front.
    bool stayed = true;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         stayed && std::chrono::steady_clock::now() < end;)
        stayed = ToastOnScreen(toast);
    EXPECT_TRUE(stayed) << "the reason stays on the screen until read";
    EXPECT_TRUE(run.Running()) << "a failed save keeps the capture";
    EXPECT_TRUE(desktop.IsShown(desktop.FindWindowTitled(kOverlayTitle)));
    for (const std::string& file : files) EXPECT_TRUE(ReadFile(file) == "PRECIOUS") << file;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, files.size()) << "no temporary file left behind";
    MakeWritable(dir);
    // A click puts the reason away; the capture goes on.
    desktop.Click(int(sel.left) + 10, int(sel.top) + 10, 1);
    EXPECT_TRUE(desktop.WaitFor([&] { return !desktop.IsShown(toast); }, 3000));
    EXPECT_TRUE(run.Running());
    // Still the overlay, with its grabs: Escape ends it.
    desktop.PressKey("Escape");
    EXPECT_TRUE(run.WaitExit(5000));
}

}  // namespace
}  // namespace e2e
