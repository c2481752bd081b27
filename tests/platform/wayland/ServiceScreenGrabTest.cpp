// The frozen picture from the desktop's screenshot services, against the tests' stand-ins
// on a private session bus: the portal's request and answer, its time limit, KWin's
// per-output pictures at mixed scales, and the fall-back from a refusing KWin to the portal.
#include "platform/wayland/ServiceScreenGrab.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "StandInDesktop.h"
#include "platform/wayland/PortalScreenshot.h"

namespace platform::wayland {
namespace {

using Desktop = CStandInDesktop;

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Two outputs side by side: A at scale 2, B at scale 1, so the program's pixels are
// twice the logical ones and B's picture is doubled onto them.
const std::vector<OutputGeometry> kMixed = {{"A", {0, 0, 100, 50}, 200, 100, 2},
                                            {"B", {100, 0, 200, 50}, 100, 50, 1}};

std::uint32_t At(const CDib& dib, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(dib.Row(y))[x];
}

TEST(ServiceScreenGrabTest, PortalAnswersWithAFileThatIsReadAndRemoved) {
    Desktop desktop(Desktop::Portal::Answers, Desktop::KWin::Absent, {3, 40, 30});
    bool waited = false;
    ServicePicture picture = TakePortalScreenshot(desktop.Client(), [&] { waited = true; }, 20000);
    ASSERT_TRUE(picture.pixels) << picture.whyNot;
    EXPECT_TRUE(waited);
    ASSERT_EQ(picture.pixels->Width(), 40);
    ASSERT_EQ(picture.pixels->Height(), 30);
    for (const POINT p : {POINT{0, 0}, POINT{39, 0}, POINT{17, 29}})
        EXPECT_EQ(At(*picture.pixels, p.x, p.y), StandInPixel(3, p.x, p.y));
    ASSERT_EQ(desktop.PortalFiles().size(), 1u);
    EXPECT_FALSE(Exists(desktop.PortalFiles()[0]));
}

TEST(ServiceScreenGrabTest, PortalWithoutAnswerEndsAtTheTimeLimitWithAMessage) {
    Desktop desktop(Desktop::Portal::Silent, Desktop::KWin::Absent);
    ServicePicture picture = TakePortalScreenshot(desktop.Client(), {}, 300);
    EXPECT_FALSE(picture.pixels);
    EXPECT_NE(picture.whyNot.find("gave no screenshot within 1 s"), std::string::npos)
        << picture.whyNot;
}

TEST(ServiceScreenGrabTest, NoPortalOnTheBusSaysSo) {
    Desktop desktop(Desktop::Portal::Absent, Desktop::KWin::Absent);
    ServicePicture picture = TakePortalScreenshot(desktop.Client(), {}, 5000);
    EXPECT_FALSE(picture.pixels);
    EXPECT_NE(picture.whyNot.find("cannot take a screenshot"), std::string::npos) << picture.whyNot;
}

TEST(ServiceScreenGrabTest, KWinPicturesPerOutputAtMixedScalesMapExactly) {
    Desktop desktop(Desktop::Portal::Answers, Desktop::KWin::Answers, {0, 0, 0},
                    {{"A", {1, 200, 100}}, {"B", {2, 100, 50}}});
    auto grab = CServiceScreenGrab::Open(desktop.Client());
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->Service(), ScreenService::KWin);
    const VirtualScreen screen = BuildVirtualScreen(kMixed);
    std::string whyNot;
    int waits = 0;
    auto dib = grab->Grab(screen, kMixed, [&] { ++waits; }, whyNot);
    ASSERT_TRUE(dib) << whyNot;
    EXPECT_EQ(waits, 1);  // the work beside the pictures, once for both
    ASSERT_EQ(dib->Width(), 400);
    ASSERT_EQ(dib->Height(), 100);
    // A one to one; B each of its pixels as a 2x2 block.
    for (const POINT p : {POINT{0, 0}, POINT{199, 99}, POINT{123, 45}})
        EXPECT_EQ(At(*dib, p.x, p.y), StandInPixel(1, p.x, p.y));
    for (const POINT p : {POINT{0, 0}, POINT{99, 49}, POINT{37, 12}}) {
        EXPECT_EQ(At(*dib, 200 + 2 * p.x, 2 * p.y), StandInPixel(2, p.x, p.y));
        EXPECT_EQ(At(*dib, 201 + 2 * p.x, 2 * p.y + 1), StandInPixel(2, p.x, p.y));
    }
    EXPECT_TRUE(desktop.AskedNativeResolution());
    EXPECT_TRUE(desktop.PortalFiles().empty());
}

// Asked for ahead of the grab (as at the program's start), KWin's pictures in the outputs'
// own pixels are written into the frame itself as they come through their pipes, in pieces
// that end inside rows (their rows are padded); the part of the virtual screen no output
// covers is black. Asked ahead for other outputs than those grabbed, KWin is asked again.
TEST(ServiceScreenGrabTest, KWinPicturesAskedAheadAreWrittenIntoTheirPlaces) {
    // A large beside a small one, which leaves a hole under the small one.
    const std::vector<OutputGeometry> outputs = {{"A", {0, 0, 1000, 700}, 1000, 700, 1},
                                                 {"B", {1000, 0, 1300, 200}, 300, 200, 1}};
    struct Case {
        const char* name;
        std::vector<OutputGeometry> askedAhead;
        int captures;  // KWin's pictures for the ask ahead and the grab together
    };
    for (const Case& c : {Case{"the same outputs", outputs, 2},
                          Case{"another output set", {outputs[0]}, 3},
                          Case{"nothing asked ahead", {}, 2}}) {
        SCOPED_TRACE(c.name);
        Desktop desktop(Desktop::Portal::Absent, Desktop::KWin::Answers, {0, 0, 0},
                        {{"A", {1, 1000, 700}}, {"B", {2, 300, 200}}});
        auto grab = CServiceScreenGrab::Open(desktop.Client());
        ASSERT_TRUE(grab);
        if (!c.askedAhead.empty()) grab->AskAhead(c.askedAhead);
        const VirtualScreen screen = BuildVirtualScreen(outputs);
        auto dib = CDib::CreateUninitialised(1300, 700);
        ASSERT_TRUE(dib);
        std::string whyNot;
        ASSERT_TRUE(grab->GrabInto(screen, outputs, *dib, {}, whyNot)) << whyNot;
        EXPECT_EQ(desktop.KWinCaptures(), c.captures);
        for (const POINT p : {POINT{0, 0}, POINT{999, 699}, POINT{517, 65}, POINT{3, 698}})
            EXPECT_EQ(At(*dib, p.x, p.y), StandInPixel(1, p.x, p.y));
        for (const POINT p : {POINT{0, 0}, POINT{299, 199}, POINT{150, 101}})
            EXPECT_EQ(At(*dib, 1000 + p.x, p.y), StandInPixel(2, p.x, p.y));
        for (const POINT p : {POINT{1000, 200}, POINT{1299, 699}})
            EXPECT_EQ(At(*dib, p.x, p.y), 0xFF000000u);
    }
}

TEST(ServiceScreenGrabTest, RefusingKWinHandsThisAndLaterPicturesToThePortal) {
    // The portal's picture of the whole desktop in logical pixels (200 x 50).
    Desktop desktop(Desktop::Portal::Answers, Desktop::KWin::Refuses, {4, 200, 50});
    auto grab = CServiceScreenGrab::Open(desktop.Client());
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->Service(), ScreenService::KWin);
    const VirtualScreen screen = BuildVirtualScreen(kMixed);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::string whyNot;
        int waits = 0;
        auto dib = grab->Grab(screen, kMixed, [&] { ++waits; }, whyNot);
        ASSERT_TRUE(dib) << whyNot;
        EXPECT_EQ(waits, 1);  // beside KWin's refusal or the portal's picture, not both
        EXPECT_EQ(grab->Service(), ScreenService::Portal);
        ASSERT_EQ(dib->Width(), 400);
        ASSERT_EQ(dib->Height(), 100);
        for (const POINT p : {POINT{0, 0}, POINT{199, 49}, POINT{150, 20}})
            EXPECT_EQ(At(*dib, 2 * p.x + 1, 2 * p.y + 1), StandInPixel(4, p.x, p.y));
    }
    EXPECT_EQ(desktop.PortalFiles().size(), 2u);
}

TEST(ServiceScreenGrabTest, PortalPictureInProgramPixelsIsCopiedAsItIs) {
    Desktop desktop(Desktop::Portal::Answers, Desktop::KWin::Absent, {5, 400, 100});
    auto grab = CServiceScreenGrab::Open(desktop.Client());
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->Service(), ScreenService::Portal);
    std::string whyNot;
    auto dib = grab->Grab(BuildVirtualScreen(kMixed), kMixed, {}, whyNot);
    ASSERT_TRUE(dib) << whyNot;
    for (const POINT p : {POINT{0, 0}, POINT{399, 99}, POINT{201, 3}})
        EXPECT_EQ(At(*dib, p.x, p.y), StandInPixel(5, p.x, p.y));
}

}  // namespace
}  // namespace platform::wayland
