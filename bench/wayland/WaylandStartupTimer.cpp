// Times the program from process start to its overlay's first own frame on a private
// headless sway, and `grim -t ppm -` of the whole screen in the same run: the compositor's
// copy of the screen alone, the floor of any capture tool there.
//   wayland_startup_timer RUNS [WIDTHxHEIGHT SCALE]...   (default 1920x1080 1 3840x2160 2)
// Prints per size: ours_median_ms, grim_median_ms, their ratio, and the program's peak
// resident memory 400 ms after its first frame (peak_rss_mb, the median run's). With
// TESSEL_BEFORE=path another build of the program (an older one) is timed too, each
// run beside the others.
//
// The clock stops when the two rows the clock compares (row 1 and the middle one, copied
// alone through wlr-screencopy's capture_output_region) differ from the desktop's known
// picture. Whole-screen copies as the clock's probe would be served by the compositor
// beside the program's own copy, and would see the overlay only a whole copy late.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <wayland-client.h>

#include "bench/BenchClock.h"
#include "platform/wayland/WlConnection.h"
#include "platform/wayland/WlShmBuffer.h"
#include "wayland/protocols/wlr-screencopy-unstable-v1-client-protocol.h"
#include "tests/platform/wayland/HeadlessSway.h"

using namespace platform::wayland;
using tests::wayland::CHeadlessSway;
using bench::Median;
using bench::NowMs;
using tests::wayland::CTestPointer;

namespace {

long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct Program {
    std::string label, path;
    std::vector<double> ms;
    std::vector<double> rssMb;
};

// One logical row of the first output (buffer rows as its scale gives them), copied by
// the compositor.
class CRowCopy {
public:
    CRowCopy(CWlConnection& connection, const WlOutput& output, int logicalY)
        : m_connection(connection) {
        m_frame = zwlr_screencopy_manager_v1_capture_output_region(
            connection.Screencopy(), 0, output.output, 0, logicalY, output.logicalWidth, 1);
        zwlr_screencopy_frame_v1_add_listener(m_frame, &kListener, this);
    }
    ~CRowCopy() { zwlr_screencopy_frame_v1_destroy(m_frame); }
    // The row's bytes as the compositor wrote them; empty when the copy failed.
    std::string Wait() {
        m_connection.DispatchUntil([&] { return m_bDone; }, 5000);
        if (!m_bReady || !m_buffer) return {};
        return std::string(reinterpret_cast<const char*>(m_buffer->Bits()),
                           std::size_t(m_buffer->Stride()) * m_buffer->Height());
    }

private:
    static void Buffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format,
                       std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
        auto& self = *static_cast<CRowCopy*>(data);
        if (self.m_buffer) return;
        self.m_buffer = CWlShmBuffer::Create(self.m_connection.Shm(), int(width), int(height),
                                             int(stride), format);
        if (self.m_buffer)
            zwlr_screencopy_frame_v1_copy(frame, self.m_buffer->Buffer());
        else
            self.m_bDone = true;
    }
    static void Flags(void*, zwlr_screencopy_frame_v1*, std::uint32_t) {}
    static void Ready(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                      std::uint32_t) {
        static_cast<CRowCopy*>(data)->m_bReady = static_cast<CRowCopy*>(data)->m_bDone = true;
    }
    static void Failed(void* data, zwlr_screencopy_frame_v1*) {
        static_cast<CRowCopy*>(data)->m_bDone = true;
    }
    static void Damage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t, std::uint32_t) {}
    static void Dmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t) {}
    static void BufferDone(void*, zwlr_screencopy_frame_v1*) {}
    static constexpr zwlr_screencopy_frame_v1_listener kListener = {
        Buffer, Flags, Ready, Failed, Damage, Dmabuf, BufferDone};

    CWlConnection& m_connection;
    zwlr_screencopy_frame_v1* m_frame = nullptr;
    std::unique_ptr<CWlShmBuffer> m_buffer;
    bool m_bDone = false, m_bReady = false;
};

// The rows the clock compares: row 1 and the middle one, both copied at once.
std::string ProbeRows(CWlConnection& connection) {
    const WlOutput& output = *connection.Outputs().front();
    CRowCopy top(connection, output, 1), middle(connection, output, output.logicalHeight / 2);
    wl_display_flush(connection.Display());
    std::string first = top.Wait(), second = middle.Wait();
    return first.empty() || second.empty() ? std::string() : first + second;
}

void Measure(int runs, int width, int height, int scale) {
    CHeadlessSway sway({{width, height, scale, 0, 0}});
    if (!sway.Started()) {
        std::fprintf(stderr, "%s\n", sway.Error().c_str());
        std::exit(1);
    }
    CTestPointer pointer(sway, /*pattern=*/true);
    auto connection = CWlConnection::Connect(sway.DisplayPath().c_str());
    if (!pointer.Ready() || !connection) std::exit(1);
    pointer.Move(width / scale / 3, height / scale / 3);
    const std::string desktop = ProbeRows(*connection);
    if (desktop.empty()) std::exit(1);

    const std::string home = sway.RuntimeDir() + "/../bench";
    std::filesystem::create_directories(home + "/run");
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    std::vector<Program> programs;
    if (const char* before = std::getenv("TESSEL_BEFORE"); before && *before)
        programs.push_back({"before", before, {}, {}});
    programs.push_back({"ours", TESSELSHOT_BINARY, {}, {}});
    std::vector<double> grim;
    for (int i = 0; i < runs; ++i) {
        for (Program& p : programs) {
            const double start = NowMs();
            auto program = sway.Start({p.path, "userID=bench"},
                                      {{"DISPLAY", ""},
                                       {"XDG_RUNTIME_DIR", home + "/run"},
                                       {"XDG_CONFIG_HOME", home + "/config"}});
            bool shown = false;
            while (!shown && NowMs() - start < 20000) {
                const std::string now = ProbeRows(*connection);
                shown = !now.empty() && now != desktop;
            }
            if (shown) {
                p.ms.push_back(NowMs() - start);
                // As the X11 start-up bench reads it: once the first moments have passed.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                p.rssMb.push_back(PeakRssKb(program.Pid()) / 1024.0);
            }
            kill(program.Pid(), SIGTERM);
            program.WaitExit(10000);
            // The desktop back before the next run.
            while (NowMs() - start < 40000 && ProbeRows(*connection) != desktop) {}
        }
        const double grimStart = NowMs();
        int status = -1;
        sway.Run({"grim", "-t", "ppm", "-"}, &status);
        if (status == 0) grim.push_back(NowMs() - grimStart);
    }
    const double g = Median(grim);
    for (const Program& p : programs) {
        const double o = Median(p.ms);
        std::printf("%dx%d scale %d  %s_median_ms=%.1f grim_median_ms=%.1f ratio=%.2f "
                    "peak_rss_mb=%.1f (runs %zu/%zu)\n",
                    width, height, scale, p.label.c_str(), o, g, g > 0 ? o / g : 0.0,
                    Median(p.rssMb), p.ms.size(), grim.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::vector<std::string> sizes(argv + std::min(argc, 2), argv + argc);
    if (sizes.empty()) sizes = {"1920x1080", "1", "3840x2160", "2"};
    for (std::size_t i = 0; i + 1 < sizes.size(); i += 2) {
        int width = 0, height = 0;
        if (std::sscanf(sizes[i].c_str(), "%dx%d", &width, &height) != 2) return 1;
        Measure(runs, width, height, std::atoi(sizes[i + 1].c_str()));
    }
    return 0;
}
