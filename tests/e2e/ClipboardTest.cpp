// The clipboard as other programs see it: what was copied can still be pasted after the
// program has ended, whether a clipboard manager took it or our helper serves it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ClipboardProbe.h"
#include "TestDesktop.h"

namespace e2e {
namespace {

const std::string kDemo = CLIPBOARD_DEMO_BINARY;
const std::string kManager = TEST_CLIPBOARD_MANAGER_BINARY;

// Copies a picture with the demo, which ends at once; returns the PNG it copied.
std::string CopyPicture(TestDesktop& desktop, int width, int height, int noise, const char* name) {
    const std::string file = desktop.TempDir() + "/" + name;
    Process demo = desktop.StartCommand(
        {kDemo, "png", std::to_string(width), std::to_string(height), std::to_string(noise), file});
    int code = -1;
    EXPECT_TRUE(demo.WaitExit(15000, &code));
    EXPECT_EQ(code, 0) << demo.Stderr();
    return ReadFile(file);
}

TEST(Clipboard, ACopiedPictureCanBePastedAfterTheProgramHasEnded) {
    TestDesktop desktop(640, 480, false);
    const std::string png = CopyPicture(desktop, 300, 200, 5, "copied.png");
    ASSERT_GT(png.size(), 100u);

    const std::string targets = Paste(desktop, "TARGETS");
    for (const char* t : {"TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "image/png"})
        EXPECT_NE(targets.find(t), std::string::npos) << t << " missing in " << targets;
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
    const pid_t helper = ClipboardServer(desktop);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(ProcessRuns(helper));

    // The helper belongs to nobody: it keeps serving long after the program.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
    EXPECT_EQ(ClipboardServer(desktop), helper);
    EndProcess(helper);
}

TEST(Clipboard, ASecondCopyReplacesTheFirstAndTheFirstHelperEnds) {
    TestDesktop desktop(640, 480, false);
    const std::string first = CopyPicture(desktop, 120, 90, 0, "first.png");
    const pid_t firstHelper = ClipboardServer(desktop);
    ASSERT_GT(firstHelper, 0);
    const std::string second = CopyPicture(desktop, 200, 60, 30, "second.png");
    ASSERT_FALSE(first == second);
    EXPECT_TRUE(Paste(desktop, "image/png") == second);
    const pid_t secondHelper = ClipboardServer(desktop);
    EXPECT_NE(secondHelper, firstHelper);
    EXPECT_TRUE(desktop.WaitFor([&] { return !ProcessRuns(firstHelper); }, 5000));
    EndProcess(secondHelper);
}

TEST(Clipboard, AScreenSizedPictureArrivesWholeThroughIncr) {
    TestDesktop desktop(640, 480, false);
    const std::string png = CopyPicture(desktop, 3840, 2160, 20, "large.png");
    ASSERT_GT(png.size(), 256u * 1024) << "must be larger than one request";
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
    EndProcess(ClipboardServer(desktop));
}

TEST(Clipboard, AClipboardManagerTakesTheDataAndNoHelperIsStarted) {
    TestDesktop desktop(640, 480, false);
    const std::string saved = desktop.TempDir() + "/manager-saved.png";
    Process manager = desktop.StartCommand({kManager, saved});
    Display* dpy = desktop.Dpy();
    ASSERT_TRUE(desktop.WaitFor([&] {
        return XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD_MANAGER", False)) != None;
    }));
    const std::string png = CopyPicture(desktop, 300, 200, 5, "managed.png");
    EXPECT_TRUE(ReadFile(saved) == png) << "the manager got the picture through MULTIPLE";
    // The manager serves it now; our program started nobody.
    const Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False));
    EXPECT_NE(owner, None);
    EXPECT_EQ(ClipboardServer(desktop), 0) << "the manager's window carries no pid of ours";
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
}

TEST(Clipboard, CopiedTextIsOfferedAsUtf8AndLatin1) {
    TestDesktop desktop(640, 480, false);
    const std::string text = "Grüße, 世界";
    Process demo = desktop.StartCommand({kDemo, "text", text});
    ASSERT_TRUE(demo.WaitExit(10000));
    EXPECT_EQ(Paste(desktop, "UTF8_STRING"), text);
    EXPECT_EQ(Paste(desktop, "text/plain;charset=utf-8"), text);
    EXPECT_EQ(Paste(desktop, "STRING"),
              "Gr\xFC\xDF"
              "e, ??");
    EndProcess(ClipboardServer(desktop));
}

TEST(Clipboard, TextIsReadFromAnotherProgram) {
    TestDesktop desktop(640, 480, false);
    int status = -1;
    Output(desktop, {kDemo, "read"}, &status);
    EXPECT_EQ(status, 1) << "nothing to read on an empty clipboard";
    const std::string text = "pasted ‹text›\nsecond line";
    ASSERT_EQ(desktop.RunCommand({"xclip", "-selection", "clipboard", "-i"}, text), 0);
    // xclip returns from its parent; its child takes the clipboard a moment later.
    ASSERT_TRUE(desktop.WaitFor([&] { return Paste(desktop, "UTF8_STRING") == text; }));
    EXPECT_EQ(Output(desktop, {kDemo, "read"}, &status), text);
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace e2e
