// The window rectangles collected from a real desktop: openbox with two xterms and xcalc,
// whose keys are X windows of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "TestDesktop.h"
// After gtest: Xlib's macros (None, Bool) would break its headers.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

namespace e2e {
namespace {

// Each test starts a desktop, opens windows on it, waits until they have settled, then runs the
// demo program through Collect and compares the rectangles it printed with geometry asked from the
// X server. Windows are matched by their X ids, which the demo prints as handles. Both sides use
// root coordinates with inclusive right and bottom edges, so a screen 1280 wide ends at 1279 and
// rectangles compare with ==. Waiting has to come before Collect, since the printed list does not
// follow later moves.
struct Rect {
    long left, top, right, bottom;  // inclusive
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Collected {
    // In printed order, which the tests rely on: the whole screen is first and a container
    // precedes its contents.
    std::vector<std::pair<unsigned long, Rect>> entries;
    std::string text;
    // The first match, or -1, which the tests also use as proof that a window was left out.
    int IndexOf(unsigned long handle) const {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == handle) return int(i);
        return -1;
    }
};

// EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value. After a
// timeout the parsing still runs on whatever stderr gave.
Collected Collect(TestDesktop& desktop) {
    Process demo = desktop.StartCommand({WINDOW_RECTS_DEMO_BINARY, "--stderr"});
    EXPECT_TRUE(demo.WaitExit(5000));
    Collected result;
    result.text = demo.Stderr();
    std::istringstream in(result.text);
    std::string line;
    // Left in the stream, this line's leading word would fail the first number and leave entries
    // empty.
    std::getline(in, line);  // "collected N in MS ms"
    unsigned long handle;
    Rect r;
    // Stops at the end or at the first token that is not a number, so other output on stderr would
    // cut the list short. An incomplete last record is dropped.
    while (in >> handle >> r.left >> r.top >> r.right >> r.bottom)
        result.entries.push_back({handle, r});
    return result;
}

// What the user sees of a window, border included, right and bottom inclusive.
Rect OnScreen(Display* dpy, Window window) {
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, window, &attrs);
    int x, y;
    Window child;
    // The attributes give a position relative to the parent, hence the translation. It yields the
    // corner inside the border, so the border is taken off left and top and added to right and
    // bottom.
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    long b = attrs.border_width;
    return Rect{x - b, y - b, x + attrs.width + b - 1, y + attrs.height + b - 1};
}

// The window manager's frame around a client: the root's child that holds it.
Window FrameOf(Display* dpy, Window client) {
    // Climbs until the parent is the root. A client that has not been reparented comes back as
    // itself, which the tests' waits check for; a failed query gives None.
    Window root, parent = client, *children = nullptr, window = client;
    unsigned count;
    for (;;) {
        if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root) return window;
        window = parent;
    }
}

// The visible windows inside window that have none of their own: xcalc's keys and display.
void Leaves(Display* dpy, Window window, std::vector<Window>& out) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attrs;
        // A hidden or input-only window is skipped with everything below it.
        if (!XGetWindowAttributes(dpy, children[i], &attrs) || attrs.map_state != IsViewable ||
            attrs.c_class == InputOnly)
            continue;
        std::size_t before = out.size();
        Leaves(dpy, children[i], out);
        Window* grandchildren = nullptr;
        unsigned n = 0;
        XQueryTree(dpy, children[i], &root, &parent, &grandchildren, &n);
        if (grandchildren) XFree(grandchildren);
        // Only a window with no children at all, mapped or not, is added. One whose children are
        // all hidden adds nothing.
        if (n == 0 && out.size() == before) out.push_back(children[i]);
    }
    if (children) XFree(children);
}

// A viewable client whose WM_NAME is name, inside its frame; None when there is none yet.
Window ClientNamed(Display* dpy, Window parentWindow, const std::string& name, int depth = 0) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(dpy, parentWindow, &root, &parent, &children, &count)) return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        // WM_NAME as the client set it, STRING or COMPOUND_TEXT: both are ASCII here.
        XTextProperty title{};
        XWindowAttributes attrs;
        // The value is checked for null before it is read as a string; Xlib ends property data
        // with a zero byte. A hidden window with the right name does not match, and the search
        // goes on.
        if (XGetWMName(dpy, children[i], &title) && title.value &&
            name == reinterpret_cast<const char*>(title.value) &&
            XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable)
            found = children[i];
        if (title.value) XFree(title.value);
        // Depth 0 looks at the root's children, so the search reaches three levels down, enough
        // for a client nested inside its frame.
        if (found == None && depth < 2) found = ClientNamed(dpy, children[i], name, depth + 1);
    }
    if (children) XFree(children);
    return found;
}

// Searches the tree afresh on each try. Returns None when the wait runs out, so callers must check
// the result.
Window WaitForClientNamed(TestDesktop& desktop, const std::string& name) {
    Window found = None;
    desktop.WaitFor([&] {
        found = ClientNamed(desktop.Dpy(), DefaultRootWindow(desktop.Dpy()), name);
        return found != None;
    });
    return found;
}

// The window manager's list of its clients, bottom to top.
std::vector<Window> StackingList(Display* dpy) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    XGetWindowProperty(dpy, DefaultRootWindow(dpy),
                       XInternAtom(dpy, "_NET_CLIENT_LIST_STACKING", False), 0, 1024, False,
                       XA_WINDOW, &type, &format, &n, &after, &data);
    if (data && format == 32) {
        // Xlib hands over format 32 items as longs, even where a long has 64 bits, so the data
        // must not be read as 32-bit integers.
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + n);
    }
    if (data) XFree(data);
    return windows;
}

TEST(DesktopWindows, FramesOfTwoXtermsAndTheKeysOfXcalc) {
    TestDesktop desktop(1280, 1024);
    Display* dpy = desktop.Dpy();
    Process one = desktop.StartCommand({"xterm", "-geometry", "60x20+40+40", "-T", "one"});
    Process two = desktop.StartCommand({"xterm", "-geometry", "50x15+560+60", "-T", "two"});
    Process calc = desktop.StartCommand({"xcalc", "-geometry", "+300+500"});
    Window xterm1 = WaitForClientNamed(desktop, "one");
    Window xterm2 = WaitForClientNamed(desktop, "two");
    Window xcalc = WaitForClientNamed(desktop, "Calculator");
    ASSERT_NE(xterm1, None) << one.Stderr();
    ASSERT_NE(xterm2, None);
    ASSERT_NE(xcalc, None);
    // openbox places and frames them a moment after they map, and lists them.
    ASSERT_TRUE(desktop.WaitFor([&] {
        const std::vector<Window> listed = StackingList(dpy);
        for (Window client : {xterm1, xterm2, xcalc})
            if (FrameOf(dpy, client) == client ||
                std::find(listed.begin(), listed.end(), client) == listed.end())
                return false;
        return true;
    }));

    Collected c = Collect(desktop);
    SCOPED_TRACE(c.text);
    ASSERT_FALSE(c.entries.empty());
    EXPECT_EQ(c.entries[0].second, (Rect{0, 0, 1279, 1023}));
    for (Window client : {xterm1, xterm2, xcalc}) {
        int i = c.IndexOf(client);
        ASSERT_GE(i, 0) << client;
        // The whole window as the user sees it: the frame with its title bar.
        Rect frame = OnScreen(dpy, FrameOf(dpy, client));
        EXPECT_EQ(c.entries[std::size_t(i)].second, frame);
        // Shows that frame and client really differ, so the comparison above could not pass with
        // the client's own rectangle.
        EXPECT_LT(OnScreen(dpy, client).top, frame.top + 40) << "no title bar?";
        EXPECT_GT(OnScreen(dpy, client).top, frame.top) << "no title bar?";
    }
    std::vector<Window> keys;
    Leaves(dpy, xcalc, keys);
    // Without a minimum, an empty list of keys would let the loop below pass without checking
    // anything.
    EXPECT_GE(keys.size(), 30u);
    for (Window key : keys) {
        int i = c.IndexOf(key);
        ASSERT_GE(i, 0) << "key " << key;
        EXPECT_EQ(c.entries[std::size_t(i)].second, OnScreen(dpy, key));
        EXPECT_GT(i, c.IndexOf(xcalc)) << "containers come first";
    }
}

// The values are longs because Xlib expects that for format 32. The sync makes the server process
// the change before the test goes on.
void SetCardinals(Display* dpy, Window w, const char* name, std::vector<long> values,
                  const char* type = "CARDINAL") {
    Atom atom = XInternAtom(dpy, name, False);
    XChangeProperty(dpy, w, atom, XInternAtom(dpy, type, False), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values.data()), int(values.size()));
    XSync(dpy, False);
}

// Gives -1 when no value could be read, as before the window manager has set the property.
long DesktopOf(Display* dpy, Window w) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    long desktop = -1;
    XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_DESKTOP", False), 0, 1, False,
                       AnyPropertyType, &type, &format, &n, &after, &data);
    if (data && n == 1) desktop = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    return desktop;
}

TEST(DesktopWindows, MinimisedAndOtherDesktopsLeftOutShadowMarginsCutOff) {
    TestDesktop desktop(1280, 1024);
    Display* dpy = desktop.Dpy();
    Window plain = desktop.CreateManagedColourWindow(50, 60, 300, 200, 0x3060C0);
    Window shadowed = desktop.CreateManagedColourWindow(500, 80, 300, 200, 0xC06030);
    Window minimised = desktop.CreateManagedColourWindow(100, 500, 200, 150, 0x30C060);
    Window elsewhere = desktop.CreateManagedColourWindow(700, 500, 200, 150, 0x606060);
    // A client-side decorated window: no frame of the window manager's, and a margin of
    // shadow it paints itself (left, right, top, bottom).
    SetCardinals(dpy, shadowed, "_MOTIF_WM_HINTS", {2, 0, 0, 0, 0}, "_MOTIF_WM_HINTS");
    SetCardinals(dpy, shadowed, "_GTK_FRAME_EXTENTS", {20, 20, 10, 30});
    XIconifyWindow(dpy, minimised, DefaultScreen(dpy));
    // The desktop of a mapped window is changed by asking the window manager through a message to
    // the root. Desktops count from 0, so 1 is the second.
    XClientMessageEvent move{};
    move.type = ClientMessage;
    move.window = elsewhere;
    move.message_type = XInternAtom(dpy, "_NET_WM_DESKTOP", False);
    move.format = 32;
    move.data.l[0] = 1;
    move.data.l[1] = 2;  // from a pager
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, reinterpret_cast<XEvent*>(&move));
    XSync(dpy, False);
    ASSERT_TRUE(desktop.WaitFor([&] { return !desktop.IsShown(minimised); }));
    ASSERT_TRUE(desktop.WaitFor([&] { return DesktopOf(dpy, elsewhere) == 1; }));
    ASSERT_TRUE(desktop.WaitFor([&] {
        // The first condition matters: before reparenting, FrameOf returns the window itself and
        // the rectangles would be equal at once. Afterwards, equality means the frame adds no
        // decoration.
        return FrameOf(dpy, shadowed) != shadowed &&
               OnScreen(dpy, FrameOf(dpy, shadowed)) == OnScreen(dpy, shadowed);
    }));

    Collected c = Collect(desktop);
    SCOPED_TRACE(c.text);
    ASSERT_GE(c.IndexOf(plain), 0);
    EXPECT_EQ(c.entries[std::size_t(c.IndexOf(plain))].second, OnScreen(dpy, FrameOf(dpy, plain)));
    ASSERT_GE(c.IndexOf(shadowed), 0);
    Rect client = OnScreen(dpy, shadowed);
    // A client at 500,80 of 300 by 200 covers 500,80 to 799,279; without the margins 520,90 to
    // 779,249 remains.
    EXPECT_EQ(c.entries[std::size_t(c.IndexOf(shadowed))].second,
              (Rect{client.left + 20, client.top + 10, client.right - 20, client.bottom - 30}));
    EXPECT_EQ(c.IndexOf(minimised), -1);
    EXPECT_EQ(c.IndexOf(elsewhere), -1);
}

TEST(DesktopWindows, WithoutAWindowManagerTheRootsChildrenCount) {
    TestDesktop desktop(640, 480, false);
    Display* dpy = desktop.Dpy();
    Window top = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 40, 30, 300, 200, 0, 0, 0xFFFFFF);
    Window child = XCreateSimpleWindow(dpy, top, 10, 20, 100, 50, 2, 0, 0x808080);
    // The child becomes viewable only once its parent is mapped too, so both appear together.
    XMapWindow(dpy, child);
    XMapWindow(dpy, top);
    XSync(dpy, False);
    // An override-redirect window (a menu, a tooltip) is no candidate.
    Window menu = desktop.CreateColourWindow(400, 300, 100, 100, 0xFF0000);

    Collected c = Collect(desktop);
    SCOPED_TRACE(c.text);
    ASSERT_GE(c.IndexOf(top), 0);
    EXPECT_EQ(c.entries[std::size_t(c.IndexOf(top))].second, (Rect{40, 30, 339, 229}));
    ASSERT_GE(c.IndexOf(child), 0);
    // The child's inner corner is 40 + 10 + 2 = 52 across and 30 + 20 + 2 = 52 down. With the
    // border of 2 it starts at 50,50 and ends at 52 + 100 + 2 - 1 = 153 and 52 + 50 + 2 - 1 = 103.
    EXPECT_EQ(c.entries[std::size_t(c.IndexOf(child))].second, (Rect{50, 50, 153, 103}));
    EXPECT_EQ(c.IndexOf(menu), -1);
}

}  // namespace
}  // namespace e2e
