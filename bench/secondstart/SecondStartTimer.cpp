// Times a capture request to a tool that already runs: from starting COMMAND until the
// screen shows the new capture's picture, over repeated runs on the current X display.
//   secondstart_timer [--escape] RUNS COMMAND [ARGS...]
// Before each run the desktop's background (the root's, which the server fills in) gets
// another colour, out of sight under an open capture. The clock stops when a point of it
// away from the windows shows neither what it showed at the start nor the new colour
// itself: a new overlay over a picture taken after the change (dimmed there, as the
// pointer rests on a window that the capture selects). A picture taken too early would
// show the old colour; the bare desktop in between shows the new colour undimmed.
// --escape presses Escape after each run and waits for the window to go, for tools whose
// running instance does not replace an open capture (flameshot's daemon). Without it the
// next request replaces the capture that is open, as the capture key does.
// Prints: median_ms=... min_ms=... max_ms=... and, when the started process ends before
// the window shows (a second instance handing the request over), request_exit_ms=...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool CoversScreen(Display* dpy, Window window) {
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, window, &attrs) &&
           attrs.width >= DisplayWidth(dpy, DefaultScreen(dpy)) &&
           attrs.height >= DisplayHeight(dpy, DefaultScreen(dpy));
}

// Waits for an event of type on window; returns that window, None after timeoutMs.
Window WaitFor(Display* dpy, int type, Window which, double timeoutMs) {
    double end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == type && ev.xany.window == which) return which;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return None;
}

unsigned long ProbePixel(Display* dpy, int x, int y) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void SetDesktopColour(Display* dpy, unsigned long rgb) {
    XSetWindowBackground(dpy, DefaultRootWindow(dpy), rgb);
    XClearWindow(dpy, DefaultRootWindow(dpy));
    XSync(dpy, False);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool escape = argc > 1 && std::strcmp(argv[1], "--escape") == 0;
    if (escape) ++first;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s [--escape] RUNS COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[first]));
    char** command = argv + first + 1;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    std::vector<double> times, ended;
    const int probeX = DisplayWidth(dpy, DefaultScreen(dpy)) - 20;
    const int probeY = DisplayHeight(dpy, DefaultScreen(dpy)) / 2;
    for (int i = 0; i < runs; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const unsigned long colour = i % 2 ? 0x5a7a9a : 0x9a7a5a;
        SetDesktopColour(dpy, colour);
        const unsigned long before = ProbePixel(dpy, probeX, probeY);
        XSync(dpy, True);
        double start = NowMs();
        pid_t pid;
        if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) return 1;
        double endedMs = -1;
        bool shown = false;
        while (!shown && NowMs() - start < 10000) {
            if (endedMs < 0 && waitpid(pid, nullptr, WNOHANG) == pid) endedMs = NowMs() - start;
            const unsigned long now = ProbePixel(dpy, probeX, probeY);
            shown = now != before && now != colour;
            if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        double ms = NowMs() - start;
        if (!shown) {
            std::fprintf(stderr, "no new capture appeared\n");
            return 1;
        }
        // The full-screen window now on screen, for --escape to wait for its end.
        Window covering = None;
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && CoversScreen(dpy, ev.xmap.window))
                covering = ev.xmap.window;
        }
        times.push_back(ms);
        // The requesting process itself: how long it took to hand the request over.
        for (int wait = 0; endedMs < 0 && wait < 2000; ++wait) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                endedMs = NowMs() - start;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            if (escape) break;  // flameshot's client waits for the capture's outcome
        }
        if (endedMs >= 0) ended.push_back(endedMs);
        if (escape) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            KeyCode key = XKeysymToKeycode(dpy, XK_Escape);
            XTestFakeKeyEvent(dpy, key, True, 0);
            XTestFakeKeyEvent(dpy, key, False, 0);
            XFlush(dpy);
            if (covering != None) WaitFor(dpy, UnmapNotify, covering, 5000);
        }
        if (endedMs < 0) {
            // flameshot's client waits for the capture's outcome; ours ends at once.
            for (int wait = 0; wait < 500 && waitpid(pid, nullptr, WNOHANG) == 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("median_ms=%.1f min_ms=%.1f max_ms=%.1f", times[times.size() / 2], times.front(),
                times.back());
    if (!ended.empty()) {
        std::sort(ended.begin(), ended.end());
        std::printf(" request_exit_ms=%.1f", ended[ended.size() / 2]);
    }
    std::printf("\n");
    return 0;
}
