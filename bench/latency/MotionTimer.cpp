// Pointer motion to changed pixels: how long after a motion of the pointer a capture
// tool's overlay shows the change, measured from outside as a user sees it.
//   motion_timer STEPS COMMAND [ARGS...]
// Starts the command, waits until its overlay is on screen (pixels differ from what the
// screen showed before), presses the first button and then moves the pointer STEPS times
// by XTest, dragging out a selection. After each motion it reads back the pixels around
// the new pointer position until they differ from what they were before the motion: the
// selection's edge has followed. Prints: median_ms=... p90_ms=... max_ms=... steps=...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::uint32_t> ReadArea(Display* dpy, int x, int y, int w, int h) {
    std::vector<std::uint32_t> pixels;
    XImage* image =
        XGetImage(dpy, DefaultRootWindow(dpy), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pixels.push_back(std::uint32_t(XGetPixel(image, i, j)));
    XDestroyImage(image);
    return pixels;
}

// Polls the area until it differs from before, for at most timeoutMs; the time it took,
// or a negative value.
double WaitForChange(Display* dpy, int x, int y, int w, int h,
                     const std::vector<std::uint32_t>& before, double start, double timeoutMs) {
    for (;;) {
        const double now = NowMs();
        if (ReadArea(dpy, x, y, w, h) != before) return now - start;
        if (now - start > timeoutMs) return -1;
    }
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s STEPS COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    const int steps = std::max(1, std::atoi(argv[1]));
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    const int width = DisplayWidth(dpy, DefaultScreen(dpy));
    const int height = DisplayHeight(dpy, DefaultScreen(dpy));
    // The drag starts here and goes right and down, over the desktop's background.
    const int x0 = width / 3, y0 = height / 3;
    XTestFakeMotionEvent(dpy, -1, x0, y0, CurrentTime);
    XSync(dpy, False);
    const int probe = 24;  // the side of the square read around the pointer
    const std::vector<std::uint32_t> desktop = ReadArea(dpy, 0, height / 2, width, 1);

    pid_t pid;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) return 1;
    const double started = NowMs();
    if (WaitForChange(dpy, 0, height / 2, width, 1, desktop, started, 10000) < 0) {
        std::fprintf(stderr, "%s: no overlay within 10 s\n", argv[2]);
        kill(pid, SIGTERM);
        return 1;
    }
    // Let the tool finish its start (grabs, late set-up) before the first press.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::vector<double> ms;
    int x = x0, y = y0;
    for (int i = 0; i < steps; ++i) {
        x += 11 + i % 5;
        y += 7 + i % 3;
        const int left = std::max(0, x - probe / 2), top = std::max(0, y - probe / 2);
        const std::vector<std::uint32_t> before = ReadArea(dpy, left, top, probe, probe);
        const double start = NowMs();
        XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
        XFlush(dpy);
        const double took = WaitForChange(dpy, left, top, probe, probe, before, start, 1000);
        if (took >= 0) ms.push_back(took);
        // The next motion comes once this one has settled, as a hand moves slower than
        // the screen refreshes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(dpy);
    if (ms.empty()) {
        std::fprintf(stderr, "%s: no motion changed the screen\n", argv[2]);
        return 1;
    }
    std::printf("median_ms=%.2f p90_ms=%.2f max_ms=%.2f steps=%zu/%d\n", Percentile(ms, 0.5),
                Percentile(ms, 0.9), Percentile(ms, 1.0), ms.size(), steps);
    return 0;
}
