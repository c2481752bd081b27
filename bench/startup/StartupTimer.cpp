// Times a capture tool from process start to its overlay being visible, and reads its peak
// resident memory, over repeated runs on the current X display.
//   startup_timer RUNS COMMAND [ARGS...]
// Prints: median_ms=... min_ms=... peak_rss_mb=... (the median run's memory peak).
//
// Visible means the tool's own first picture is on screen: the clock stops when pixels
// read back from the server differ from what the screen showed before the start. Mapping
// a window proves nothing, since a window mapped without a background shows what was
// below it until its owner draws. Two rows across the whole screen are read, so a picture
// that changes only its edges (a frame around the whole screen) is seen as well.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Rows h/4 and h/2, whole width, as 32-bit pixels.
std::vector<std::uint32_t> ReadRows(Display* dpy, int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y : {height / 4, height / 2}) {
        XImage* image =
            XGetImage(dpy, DefaultRootWindow(dpy), 0, y, unsigned(width), 1, AllPlanes, ZPixmap);
        if (!image) continue;
        for (int x = 0; x < width; ++x) pixels.push_back(std::uint32_t(XGetPixel(image, x, 0)));
        XDestroyImage(image);
    }
    return pixels;
}

long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct Run {
    double ms;
    long rssKb;
};

// One run: start, wait until the screen changes, let it settle, stop it.
bool TimeOnce(Display* dpy, char** argv, Run& run) {
    int width = DisplayWidth(dpy, DefaultScreen(dpy));
    int height = DisplayHeight(dpy, DefaultScreen(dpy));
    const std::vector<std::uint32_t> before = ReadRows(dpy, width, height);

    double start = NowMs();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
    bool shown = false;
    while (!shown && NowMs() - start < 10000) {
        shown = ReadRows(dpy, width, height) != before;
        if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.ms = NowMs() - start;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.rssKb = PeakRssKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The screen shows the desktop again before the next run reads its baseline.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    std::vector<Run> results;
    // A run whose picture never shows is reported and left out; a few in a row end it.
    int failures = 0;
    while (int(results.size()) < runs) {
        Run run;
        if (TimeOnce(dpy, argv + 2, run)) {
            results.push_back(run);
            continue;
        }
        std::fprintf(stderr, "%s: the screen did not change within 10 s\n", argv[2]);
        if (++failures == 3) return 1;
    }
    std::sort(results.begin(), results.end(),
              [](const Run& a, const Run& b) { return a.ms < b.ms; });
    const Run& median = results[results.size() / 2];
    std::printf("median_ms=%.1f min_ms=%.1f peak_rss_mb=%.1f\n", median.ms, results.front().ms,
                median.rssKb / 1024.0);
    return 0;
}
