// Times the program from process start to its overlay on screen on a private headless KWin,
// and in the same run a fresh process's ScreenShot2 call for the whole output (start,
// outputs read, bus, the picture through the pipe: what any screenshot tool on KDE Plasma
// pays, the floor of ours).
//   kwin_startup_timer RUNS [WIDTHxHEIGHT [OUTPUTS]]   (default 1920x1080, one output)
//   kwin_startup_timer --screenshot    (the peer: every output through ScreenShot2, then exit)
// TESSEL_BEFORE=path another build of the program (an older one) is timed too, each start
// beside the others in the same round (before_median_ms, before_ratio).
// Prints ours_median_ms, screenshot2_median_ms and their ratio; poll_median_ms is what one
// look at the screen costs the clock (a small ScreenShot2 area around the corner the
// overlay's selection frame covers): the clock stops within one poll of the overlay's
// first frame on screen.
#include <gio/gio.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "platform/wayland/KWinScreenShot.h"
#include "platform/wayland/WlConnection.h"
#include "tests/platform/wayland/HeadlessKWin.h"

using namespace platform::wayland;
using platform::CDib;
using tests::wayland::CChild;
using tests::wayland::CHeadlessKWin;
using bench::Median;
using bench::NowMs;
using tests::wayland::CTestPointer;

namespace {

// The peer: every output's picture through ScreenShot2, asked for at once, as a screenshot
// tool takes the desktop.
int TakeOneScreenshot() {
    auto connection = CWlConnection::Connect();
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!connection || connection->Outputs().empty() || !bus) return 1;
    std::vector<std::string> names;
    for (const WlOutput* output : connection->Outputs()) names.push_back(output->name);
    const auto pictures = CaptureKWinScreens(bus, names, 10000);
    g_object_unref(bus);
    return std::all_of(pictures.begin(), pictures.end(), [](const KWinPicture& p) { return p.pixels != nullptr; })
               ? 0
               : 1;
}

// The corner the overlay's selection frame covers once it is up.
constexpr RECT kProbe{0, 0, 8, 8};

std::vector<std::uint8_t> Probe(GDBusConnection* bus) {
    const KWinPicture picture = CaptureKWinArea(bus, kProbe, 10000);
    if (!picture.pixels) return {};
    const CDib& dib = *picture.pixels;
    const std::size_t rowBytes = std::size_t(dib.Width()) * 4;
    std::vector<std::uint8_t> bytes(rowBytes * std::size_t(dib.Height()));
    for (int y = 0; y < dib.Height(); ++y) std::memcpy(bytes.data() + rowBytes * y, dib.Row(y), rowBytes);
    return bytes;
}

void Measure(const char* self, int runs, int width, int height, int outputs) {
    CHeadlessKWin kwin(width, height, 1, outputs);
    if (!kwin.Started()) {
        std::fprintf(stderr, "%s\n", kwin.Error().c_str());
        std::exit(1);
    }
    CTestPointer pointer(kwin.Start({WL_TEST_CLIENT_BINARY, "--pattern"}));
    if (!pointer.Ready()) std::exit(1);
    pointer.Move(width / 3, height / 3);
    const auto desktop = Probe(kwin.Bus());
    if (desktop.empty()) std::exit(1);

    const std::string home = kwin.RuntimeDir() + "/../bench";
    std::filesystem::create_directories(home + "/run");
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    // The program's start to its overlay on screen, the desktop back afterwards.
    std::vector<double> polls;
    const auto timeProgram = [&](const char* binary, std::vector<double>& times) {
        const double start = NowMs();
        CChild program = kwin.Start({binary, "userID=bench"},
                                    {{"DISPLAY", ""},
                                     {"XDG_RUNTIME_DIR", home + "/run"},
                                     {"XDG_CONFIG_HOME", home + "/config"}});
        bool shown = false;
        while (!shown && NowMs() - start < 20000) {
            const double pollStart = NowMs();
            const auto now = Probe(kwin.Bus());
            polls.push_back(NowMs() - pollStart);
            shown = !now.empty() && now != desktop;
        }
        if (shown) times.push_back(NowMs() - start);
        kill(program.Pid(), SIGTERM);
        program.WaitExit(10000);
        while (NowMs() - start < 40000 && Probe(kwin.Bus()) != desktop) {
        }
    };
    const char* before = std::getenv("TESSEL_BEFORE");
    std::vector<double> ours, older, peer;
    for (int i = 0; i < runs; ++i) {
        if (before && *before) timeProgram(before, older);
        timeProgram(TESSELSHOT_BINARY, ours);
        const double peerStart = NowMs();
        int status = -1;
        kwin.Run({self, "--screenshot"}, &status);
        if (status == 0) peer.push_back(NowMs() - peerStart);
    }
    const double o = Median(ours), p = Median(peer);
    std::printf("%d x %dx%d  ours_median_ms=%.1f screenshot2_median_ms=%.1f ratio=%.2f "
                "poll_median_ms=%.1f (runs %zu/%zu)\n",
                outputs, width, height, o, p, p > 0 ? o / p : 0.0, Median(polls), ours.size(), peer.size());
    if (!older.empty())
        std::printf("%d x %dx%d  before_median_ms=%.1f before_ratio=%.2f (runs %zu)\n", outputs, width,
                    height, Median(older), p > 0 ? Median(older) / p : 0.0, older.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--screenshot") == 0) return TakeOneScreenshot();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    int width = 1920, height = 1080;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 1;
    const int outputs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    Measure(self.c_str(), runs, width, height, outputs);
    return 0;
}
