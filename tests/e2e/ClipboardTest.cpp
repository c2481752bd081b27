// The clipboard as other programs see it: what was copied can still be pasted after the
// program has ended, whether a clipboard manager took it or our helper serves it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ClipboardProbe.h"
#include "TestDesktop.h"

namespace e2e {
namespace {

const std::string kDemo = CLIPBOARD_DEMO_BINARY;
const std::string kManager = TEST_CLIPBOARD_MANAGER_BINARY;
const std::string kSource = TEST_CLIPBOARD_SOURCE_BINARY;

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

    // The helper belongs to nobody: it keeps serving long after the program. Time passing
    // is what is checked (the helper has no deadline of its own); nothing is waited for.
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
    // A manager slower than the program's patience gets a helper beside it for a moment,
    // and the picture a moment later.
    EXPECT_TRUE(desktop.WaitFor([&] { return ReadFile(saved) == png; }))
        << "the manager got the picture through MULTIPLE";
    // The manager serves it now; no helper of ours is left.
    EXPECT_TRUE(desktop.WaitFor([&] {
        return XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False)) != None &&
               ClipboardServer(desktop) == 0 && HelpersOn(desktop).empty();
    })) << "the manager's window carries no pid of ours";
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
}

// A loaded machine may start the helper late: the program waits until the helper has
// taken the clipboard over, not for a fixed time, and the helper survives a launcher that
// has stopped listening.
TEST(Clipboard, AHelperThatStartsLateStillTakesTheClipboardBeforeTheProgramEnds) {
    TestDesktop desktop(640, 480, false);
    const std::string file = desktop.TempDir() + "/late.png";
    Process demo = desktop.StartCommand(
        {"env", "CLIPBOARD_DEMO_HELPER_DELAY_MS=4000", kDemo, "png", "300", "200", "5", file});
    int code = -1;
    ASSERT_TRUE(demo.WaitExit(60000, &code));
    EXPECT_EQ(code, 0) << demo.Stderr();
    const pid_t helper = ClipboardServer(desktop);
    EXPECT_GT(helper, 0) << "the program ended before its helper owned the clipboard";
    EXPECT_TRUE(Paste(desktop, "image/png") == ReadFile(file));
    EXPECT_TRUE(ProcessRuns(helper));
    EndProcess(helper);
}

// xfce4-clipman owns CLIPBOARD_MANAGER and never answers SAVE_TARGETS: the helper must
// not wait for the manager's full patience (three seconds, server time) before it starts.
TEST(Clipboard, AManagerThatNeverAnswersHoldsUpTheHandOverOnlyBriefly) {
    TestDesktop desktop(640, 480, false);
    const std::string asked = desktop.TempDir() + "/asked-at";
    Process manager = desktop.StartCommand({kManager, "--silent", asked});
    Display* dpy = desktop.Dpy();
    ASSERT_TRUE(desktop.WaitFor([&] {
        return XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD_MANAGER", False)) != None;
    }));
    const std::string png = CopyPicture(desktop, 300, 200, 5, "unmanaged.png");
    const pid_t helper = ClipboardServer(desktop);
    ASSERT_GT(helper, 0) << "the helper keeps the picture";
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
    const std::string askedAt = ReadFile(asked);
    ASSERT_FALSE(askedAt.empty()) << "the program asked the manager first";
    const unsigned long handedOverAt = ClipboardOwnershipTime(desktop);
    EXPECT_LT(handedOverAt - std::stoul(askedAt), 2000u)
        << "ms between asking the manager and handing over to the helper";
    EndProcess(helper);
}

// A manager that answers after the helper has started saves the picture all the same and
// takes the clipboard over; the helper, no longer needed, ends.
TEST(Clipboard, AManagerThatAnswersLateTakesTheClipboardFromTheHelper) {
    TestDesktop desktop(640, 480, false);
    const std::string saved = desktop.TempDir() + "/manager-saved.png";
    Process manager = desktop.StartCommand({kManager, "--answer-after", "1500", saved});
    Display* dpy = desktop.Dpy();
    ASSERT_TRUE(desktop.WaitFor([&] {
        return XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD_MANAGER", False)) != None;
    }));
    const std::string png = CopyPicture(desktop, 300, 200, 5, "late-managed.png");
    EXPECT_TRUE(desktop.WaitFor([&] { return ReadFile(saved) == png; }, 20000));
    EXPECT_TRUE(desktop.WaitFor(
        [&] {
            return HelpersOn(desktop).empty() &&
                   XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False)) != None &&
                   ClipboardServer(desktop) == 0;
        },
        20000))
        << "the manager serves the picture and no helper is left";
    EXPECT_TRUE(Paste(desktop, "image/png") == png);
}

// What another program offers is read within one deadline and one size cap, however its
// INCR transfer goes on: in large chunks that never end, or a byte at a time, for ever.
TEST(Clipboard, APasteThatNeverEndsIsGivenUpWithinItsLimits) {
    for (const char* mode : {"flood", "drip"}) {
        SCOPED_TRACE(mode);
        TestDesktop desktop(640, 480, false);
        const std::string taken = desktop.TempDir() + "/taken";
        Process source = desktop.StartCommand({kSource, mode, taken});
        Display* dpy = desktop.Dpy();
        ASSERT_TRUE(desktop.WaitFor(
            [&] { return XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False)) != None; }));
        Process reader = desktop.StartCommand({kDemo, "read"});
        int code = -1;
        ASSERT_TRUE(reader.WaitExit(30000, &code)) << "the paste never ended";
        EXPECT_EQ(code, 1) << "nothing is pasted from a transfer that did not end";
        const std::string bytes = ReadFile(taken);
        ASSERT_FALSE(bytes.empty()) << "the transfer had begun";
        EXPECT_LE(std::stoull(bytes), (16u << 20) + 2 * 256 * 1024);
    }
}

// The helper outlives its launcher: it holds no descriptor of the launcher's (a shell
// reading the launcher's output would wait for it), no second copy of the picture (the
// in-memory file it was handed), and none of its settings; it shows the program's name.
TEST(Clipboard, TheHelperKeepsNothingOfItsLauncherButThePicture) {
    TestDesktop desktop(640, 480, false);
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    // The write end is inherited, as from a shell's pipeline.
    fcntl(pipeFds[1], F_SETFD, 0);
    const std::string file = desktop.TempDir() + "/kept.png";
    Process demo = desktop.StartCommand(
        {"env", "TESSEL_OCR_KEY=key-of-the-launcher", kDemo, "png", "3840", "2160", "20", file});
    close(pipeFds[1]);
    int code = -1;
    ASSERT_TRUE(demo.WaitExit(30000, &code));
    ASSERT_EQ(code, 0) << demo.Stderr();
    const pid_t helper = ClipboardServer(desktop);
    ASSERT_GT(helper, 0);

    pollfd end{pipeFds[0], POLLIN, 0};
    char byte;
    EXPECT_TRUE(poll(&end, 1, 10000) == 1 && read(pipeFds[0], &byte, 1) == 0)
        << "the launcher's reader sees the end of its output";
    close(pipeFds[0]);
    for (const std::string& target : OpenDescriptors(helper)) {
        EXPECT_EQ(target.find("pipe:"), std::string::npos) << target;
        EXPECT_EQ(target.find("memfd:"), std::string::npos) << target;
    }
    EXPECT_EQ(ProcessFile(helper, "environ").find("key-of-the-launcher"), std::string::npos);
    const std::string name = "tessel_clipboard_demo";
    EXPECT_EQ(ProcessFile(helper, "comm"), name.substr(0, 15) + "\n");
    EXPECT_EQ(ProcessFile(helper, "cmdline").substr(0, name.size() + 1), name + '\0');
    EXPECT_TRUE(Paste(desktop, "image/png") == ReadFile(file));
    EndProcess(helper);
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
