#include <gtest/gtest.h>

#include "app/RepaintWait.h"

namespace {

const RECT kFrame{0, 0, 400, 300};      // a window manager's frame, filled by the server
const RECT kToolkit{500, 0, 900, 300};  // a client without a background, drawing late

TEST(RepaintWait, QuietCountsOnlyOnceEveryShownWindowHasChanged) {
    CRepaintWait wait;
    wait.Start(0, {kFrame, kToolkit});
    wait.OnDamage(kFrame, 2);  // the server fills the frame at once
    // The toolkit window's frame, around its client's area.
    wait.OnDamage(RECT{500, 0, 900, 20}, 3);
    EXPECT_FALSE(wait.IsRepainted(40));  // quiet, but the toolkit window still shows the overlay
    wait.OnDamage(RECT{520, 20, 880, 280}, 60);  // its client draws
    EXPECT_FALSE(wait.IsRepainted(60 + CRepaintWait::kQuietMs - 1));
    EXPECT_TRUE(wait.IsRepainted(60 + CRepaintWait::kQuietMs));
}

TEST(RepaintWait, TheOverlayGoingIsNoRepaint) {
    const RECT screen{0, 0, 1280, 800};
    CRepaintWait wait;
    wait.Start(0, {kToolkit});
    wait.IgnoreOnce(screen);
    wait.OnDamage(screen, 1);
    EXPECT_FALSE(wait.IsRepainted(1 + CRepaintWait::kQuietMs));
    wait.OnDamage(screen, 70);  // a second time: the screen repainted whole
    EXPECT_TRUE(wait.IsRepainted(70 + CRepaintWait::kQuietMs));
}

TEST(RepaintWait, UnderACompositorAPauseBetweenTwoOfItsFramesIsNoQuiet) {
    const RECT screen{0, 0, 1280, 800};
    CRepaintWait wait;
    wait.Start(0, {kFrame, kToolkit}, true);
    wait.OnDamage(screen, 5);  // a frame; the next comes a refresh later
    EXPECT_FALSE(wait.IsRepainted(5 + 17));
    EXPECT_FALSE(wait.IsRepainted(5 + CRepaintWait::kQuietCompositedMs - 1));
    EXPECT_TRUE(wait.IsRepainted(5 + CRepaintWait::kQuietCompositedMs));
}

TEST(RepaintWait, ChangesPutTheQuietOff) {
    CRepaintWait wait;
    wait.Start(0, {kFrame});
    wait.OnDamage(kFrame, 5);
    wait.OnDamage(RECT{10, 10, 20, 20}, 10);
    EXPECT_EQ(wait.MsUntilDue(12), 10 + CRepaintWait::kQuietMs - 12);
    EXPECT_FALSE(wait.IsRepainted(10 + CRepaintWait::kQuietMs - 1));
    EXPECT_TRUE(wait.IsRepainted(10 + CRepaintWait::kQuietMs));
}

TEST(RepaintWait, GivesUpAfterTheLongestWait) {
    struct Case {
        const char* what;
        std::vector<RECT> windows;
        bool damaged;
        bool composited;
        std::int64_t longest;
    } cases[] = {
        {"nothing changes", {kFrame}, false, false, CRepaintWait::kLongestMs},
        {"a window never draws", {kFrame, kToolkit}, true, false, CRepaintWait::kLongestMs},
        {"the compositor never repaints",
         {kFrame},
         false,
         true,
         CRepaintWait::kLongestCompositedMs},
    };
    for (const Case& c : cases) {
        CRepaintWait wait;
        wait.Start(1000, c.windows, c.composited);
        if (c.damaged) wait.OnDamage(kFrame, 1001);
        EXPECT_FALSE(wait.IsRepainted(1000 + c.longest - 1)) << c.what;
        EXPECT_TRUE(wait.IsRepainted(1000 + c.longest)) << c.what;
    }
}

TEST(RepaintWait, AWindowHiddenBehindAnotherNeedNotChange) {
    CRepaintWait wait;
    const RECT behind{50, 50, 250, 250};
    wait.Start(0, {kFrame, behind, RECT{0, 0, 0, 0}});
    wait.OnDamage(RECT{150, 100, 250, 200}, 1);
    EXPECT_TRUE(wait.IsRepainted(1 + CRepaintWait::kQuietMs));
}

}  // namespace
