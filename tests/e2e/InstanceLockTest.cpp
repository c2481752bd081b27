// The single-instance lock as other starts see it, and a start without a display.
#include <gtest/gtest.h>

#include "TestDesktop.h"

namespace e2e {
namespace {

constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr char kLockName[] = "TesselShotApp Instance";

// Holds the program's lock from the test's own connection, as another instance would.
class LockHolder {
public:
    LockHolder(Display* dpy, bool ending) : m_dpy(dpy) {
        m_window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        if (ending) {
            unsigned char yes = 1;
            XChangeProperty(dpy, m_window, XInternAtom(dpy, "_TESSELSHOT_ENDING", False),
                            XInternAtom(dpy, "CARDINAL", False), 8, PropModeReplace, &yes, 1);
        }
        XSetSelectionOwner(dpy, Selection(), m_window, CurrentTime);
        XSync(dpy, False);
    }
    ~LockHolder() { XDestroyWindow(m_dpy, m_window); }
    void Release() {
        XSetSelectionOwner(m_dpy, Selection(), None, CurrentTime);
        XSync(m_dpy, False);
    }

private:
    Atom Selection() { return XInternAtom(m_dpy, kLockName, False); }
    Display* m_dpy;
    Window m_window;
};

std::size_t TopLevelCount(Display* dpy) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count);
    if (children) XFree(children);
    return count;
}

TEST(InstanceLock, AStartFindingARunningInstanceWithoutItsWindowEndsWithoutEffect) {
    TestDesktop desktop(640, 480, false);
    LockHolder holder(desktop.Dpy(), false);
    Process run = desktop.Start({{"userID=1"}, {}, ""});
    int code = -1;
    ASSERT_TRUE(run.WaitExit(3000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(desktop.FindWindowTitled(kOverlayTitle), None);
}

TEST(InstanceLock, AStartWhileTheRunningInstanceEndsBecomesTheNewInstance) {
    TestDesktop desktop(640, 480, false);
    LockHolder holder(desktop.Dpy(), true);
    const std::size_t windows = TopLevelCount(desktop.Dpy());
    Process run = desktop.Start({{"userID=1"}, {}, ""});
    // The start's first window is the lock's owner, made as it first asks for the lock
    // (in the same request batch): once it is there, the start has found the lock held.
    ASSERT_TRUE(desktop.WaitFor([&] { return TopLevelCount(desktop.Dpy()) > windows; }));
    holder.Release();
    EXPECT_NE(desktop.WaitForViewable(kOverlayTitle), None) << run.Stderr();
    EXPECT_TRUE(run.Running());
}

TEST(InstanceLock, ADisplayThatCannotBeOpenedEndsWithAnErrorAndOneLine) {
    TestDesktop desktop(320, 240, false);
    Process run = desktop.Start({{"userID=1"}, {{"DISPLAY", ":987654"}}, ""});
    int code = 0;
    ASSERT_TRUE(run.WaitExit(3000, &code));
    EXPECT_NE(code, 0);
    std::string err = run.Stderr();
    EXPECT_NE(err.find("cannot open the X display \":987654\""), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace e2e
