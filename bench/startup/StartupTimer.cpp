// Times a capture tool from process start to its full-screen window being on screen, and
// reads its peak resident memory, over repeated runs on the current X display.
//   startup_timer RUNS COMMAND [ARGS...]
// Prints: median_ms=... min_ms=... peak_rss_mb=... (the median run's memory peak).
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// One run: start, wait for a mapped window covering the screen, let it settle, stop it.
bool TimeOnce(Display* dpy, char** argv, Run& run) {
    Window root = DefaultRootWindow(dpy);
    int width = DisplayWidth(dpy, DefaultScreen(dpy));
    int height = DisplayHeight(dpy, DefaultScreen(dpy));
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, True);

    double start = NowMs();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
    bool shown = false;
    while (!shown && NowMs() - start < 10000) {
        while (XPending(dpy) && !shown) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != MapNotify) continue;
            XWindowAttributes attrs;
            if (XGetWindowAttributes(dpy, ev.xmap.window, &attrs) && attrs.width >= width &&
                attrs.height >= height)
                shown = true;
        }
        if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.ms = NowMs() - start;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.rssKb = PeakRssKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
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
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!TimeOnce(dpy, argv + 2, run)) {
            std::fprintf(stderr, "no full-screen window appeared\n");
            return 1;
        }
        results.push_back(run);
    }
    std::sort(results.begin(), results.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    const Run& median = results[results.size() / 2];
    std::printf("median_ms=%.1f min_ms=%.1f peak_rss_mb=%.1f\n", median.ms, results.front().ms,
                median.rssKb / 1024.0);
    return 0;
}
