// Times a capture tool from process start to its overlay being visible, and reads its peak
// resident memory, over repeated runs on the current X display.
//   startup_timer [--server-pid PID] RUNS COMMAND [ARGS...]
// Prints: median_ms=... min_ms=... peak_rss_mb=... (the median run's memory peak), and
// with --server-pid server_peak_mb=...: how far the display server's resident memory rose
// above what it held before the start, at its highest while the tool ran (the median over
// the runs).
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
#include <cstring>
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

long StatusKb(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::stol(line.substr(length));
    return 0;
}

long PeakRssKb(pid_t pid) { return StatusKb(pid, "VmHWM:"); }

// The display server's, when it is watched; 0 otherwise.
pid_t g_serverPid = 0;
long ServerRssKb() { return g_serverPid ? StatusKb(g_serverPid, "VmRSS:") : 0; }

struct Run {
    double ms;
    long rssKb;
    long serverRiseKb = 0;
};

// One run: start, wait until the screen changes, let it settle, stop it.
bool TimeOnce(Display* dpy, char** argv, Run& run) {
    int width = DisplayWidth(dpy, DefaultScreen(dpy));
    int height = DisplayHeight(dpy, DefaultScreen(dpy));
    const std::vector<std::uint32_t> before = ReadRows(dpy, width, height);

    const long serverBefore = ServerRssKb();
    long serverPeak = serverBefore;
    double start = NowMs();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
    bool shown = false;
    while (!shown && NowMs() - start < 10000) {
        shown = ReadRows(dpy, width, height) != before;
        serverPeak = std::max(serverPeak, ServerRssKb());
        if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.ms = NowMs() - start;
    // The tool settles: what it frees once its picture is up counts for the peak only
    // while it was held.
    for (const double settled = NowMs() + 400; NowMs() < settled;) {
        serverPeak = std::max(serverPeak, ServerRssKb());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.serverRiseKb = serverPeak - serverBefore;
    run.rssKb = PeakRssKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The screen shows the desktop again before the next run reads its baseline.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--server-pid") == 0) {
        g_serverPid = pid_t(std::atoi(argv[2]));
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--server-pid PID] RUNS COMMAND [ARGS...]\n", argv[0]);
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
    std::printf("median_ms=%.1f min_ms=%.1f peak_rss_mb=%.1f", median.ms, results.front().ms,
                median.rssKb / 1024.0);
    if (g_serverPid) {
        std::vector<long> rises;
        for (const Run& run : results) rises.push_back(run.serverRiseKb);
        std::sort(rises.begin(), rises.end());
        std::printf(" server_peak_mb=%.1f", rises[rises.size() / 2] / 1024.0);
    }
    std::printf("\n");
    return 0;
}
