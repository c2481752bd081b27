// Times the program from process start to its overlay on screen on a private headless
// gnome-shell, and in the same run a fresh process's call of the desktop portal's
// Screenshot (start, session bus, the portal's answer, the file read and removed: what any
// screenshot tool on GNOME pays, and the call the program itself makes there).
//   gnome_startup_timer RUNS [WIDTHxHEIGHT]   (default 1920x1080)
//   gnome_startup_timer --screenshot    (the peer: one portal screenshot, then exit)
// TESSEL_BEFORE=path another build of the program (an older one) is timed too.
// The shell takes one portal screenshot at a time, so the screen is not looked at while the
// program waits for its own: ours stops when the program says its first frame is shown
// (its start-up trace, the line read as it comes), and seen_median_ms when a portal
// screenshot taken after that line first shows the overlay (poll_median_ms is what one
// such look costs, so seen is up to one poll late).
// Prints ours_median_ms, portal_median_ms and their ratio.
#include <gio/gio.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "platform/wayland/PortalScreenshot.h"
#include "tests/platform/wayland/HeadlessGnome.h"

using bench::Median;
using bench::NowMs;
using tests::wayland::CChild;
using tests::wayland::CHeadlessGnome;
using tests::wayland::Picture;

namespace {

int TakeOneScreenshot() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return 1;
    const auto shot = platform::wayland::TakePortalScreenshot(bus, {}, 10000);
    g_object_unref(bus);
    return shot.pixels ? 0 : 1;
}

// The pixel on the screen's left edge that the overlay's selection frame covers once it is
// up (the whole screen: GNOME tells no window candidates), as the screen shows it.
std::uint32_t EdgePixel(const CHeadlessGnome& gnome, int height) {
    const Picture shot = gnome.Screenshot();
    return shot.width > 1 && shot.height > height / 2 ? shot.At(1, height / 2) : 0;
}

void Measure(const char* self, int runs, int width, int height) {
    CHeadlessGnome gnome({{width, height}});
    if (gnome.Unavailable()) {
        std::printf("skipped: %s\n", gnome.Error().c_str());
        std::exit(0);
    }
    if (!gnome.Started()) {
        std::fprintf(stderr, "%s\n", gnome.Error().c_str());
        std::exit(1);
    }
    const std::uint32_t desktop = EdgePixel(gnome, height);
    if (desktop == 0) std::exit(1);
    const std::string config = gnome.Home() + "/bench-config";

    std::vector<double> polls, seen;
    const auto timeProgram = [&](const char* binary, std::vector<double>& times, bool look) {
        const double start = NowMs();
        CChild program = gnome.Start({binary, "userID=bench"},
                                     {{"XDG_CONFIG_HOME", config}, {"TESSELSHOT_DEBUG", "1"}});
        std::string line;
        bool shown = false;
        while (!shown && program.ReadLine(line, 30000))
            shown = line.find("first frame composed and shown") != std::string::npos;
        if (shown) times.push_back(NowMs() - start);
        bool onScreen = false;
        while (shown && look && !onScreen && NowMs() - start < 30000) {
            const double pollStart = NowMs();
            const std::uint32_t now = EdgePixel(gnome, height);
            polls.push_back(NowMs() - pollStart);
            onScreen = now != 0 && now != desktop;
        }
        if (onScreen) seen.push_back(NowMs() - start);
        kill(program.Pid(), SIGTERM);
        program.WaitExit(10000);
        // The desktop back before the next run.
        while (NowMs() - start < 60000 && EdgePixel(gnome, height) != desktop) {
        }
    };
    const char* before = std::getenv("TESSEL_BEFORE");
    std::vector<double> ours, older, peer;
    for (int i = 0; i < runs; ++i) {
        if (before && *before) timeProgram(before, older, false);
        timeProgram(TESSELSHOT_BINARY, ours, true);
        const double peerStart = NowMs();
        int status = -1;
        gnome.Run({self, "--screenshot"}, &status, 20000);
        if (status == 0) peer.push_back(NowMs() - peerStart);
    }
    const double o = Median(ours), p = Median(peer);
    std::printf("%dx%d  ours_median_ms=%.1f portal_median_ms=%.1f ratio=%.2f seen_median_ms=%.1f "
                "poll_median_ms=%.1f (runs %zu/%zu)\n",
                width, height, o, p, p > 0 ? o / p : 0.0, Median(seen), Median(polls), ours.size(),
                peer.size());
    if (!older.empty())
        std::printf("%dx%d  before_median_ms=%.1f before_ratio=%.2f (runs %zu)\n", width, height,
                    Median(older), p > 0 ? Median(older) / p : 0.0, older.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--screenshot") == 0) return TakeOneScreenshot();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    int width = 1920, height = 1080;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 1;
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    Measure(self.c_str(), runs, width, height);
    return 0;
}
