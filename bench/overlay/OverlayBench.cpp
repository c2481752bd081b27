// The cost of one redraw tick of the capture overlay on the current X display, whose size
// is the frame's: the tick after a magnifier move, after a step of dragging out a
// selection and after a step of moving a fixed one, each recomposing and pushing what
// changed; the tick while an arrow or a freehand curve is dragged inside a fixed selection,
// the tool's live render included; beside them a full composition with its push of the
// whole frame, and a memcpy of one frame, in the same run. Ratios to both follow the usual
// output.
//   DISPLAY=:N tessel_overlay_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/RoScreenshotDlg.h"
#include "kacommon/DpiScale.h"
#include "kacommon/EnvironmentMonitor.h"
#include "platform/EventLoop.h"
#include "platform/Screen.h"
#include "ui/UiFonts.h"

namespace {

// The overlay with its tick and state reachable from here.
class BenchOverlay : public CRoScreenshotDlg {
public:
    using CRoScreenshotDlg::OnRedrawTick;
    void Reset() {
        m_nState = SEL_AUTO;
        ClearDragFlags();
        while (m_toolList.Undo()) {
        }
        if (m_toolList.m_nKind != TOOL_NONE)
            m_toolList.m_nKind = m_toolbar.SelectTool(m_toolList.m_nKind, m_toolList.m_nKind);
        ComposeFrame();
    }
    // The centre of toolbar button index.
    POINT ButtonCentre(int index) const {
        const RECT& r = m_toolbar.m_buttons[std::size_t(index)].rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

std::unique_ptr<BenchOverlay> g_overlay;
int g_width = 0, g_height = 0;

// The pointer walks a small circle, as a hand moves, a few pixels each tick.
POINT Walk(POINT centre, std::int64_t step) {
    const double angle = double(step % 64) * 6.2831853 / 64;
    return POINT{centre.x + int(40 * std::cos(angle)), centre.y + int(40 * std::sin(angle))};
}

void MagnifierMove(benchmark::State& state) {
    g_overlay->Reset();
    const POINT centre{g_width / 2, g_height / 2};
    std::int64_t step = 0;
    for (auto _ : state) {
        g_overlay->OnMouseMove(0, Walk(centre, step++));
        g_overlay->OnRedrawTick();
    }
    platform::PumpEvents(0);
}

void SelectionDrag(benchmark::State& state) {
    g_overlay->Reset();
    const POINT from{g_width / 4, g_height / 4};
    g_overlay->OnLButtonDown(MK_LBUTTON, from);
    std::int64_t step = 0;
    for (auto _ : state) {
        g_overlay->OnMouseMove(MK_LBUTTON, Walk(POINT{g_width * 3 / 4, g_height * 3 / 4}, step++));
        g_overlay->OnRedrawTick();
    }
    platform::PumpEvents(0);
}

void SelectionMove(benchmark::State& state) {
    g_overlay->Reset();
    g_overlay->OnLButtonDown(MK_LBUTTON, POINT{g_width / 4, g_height / 4});
    g_overlay->OnMouseMove(MK_LBUTTON, POINT{g_width * 3 / 4, g_height * 3 / 4});
    g_overlay->OnLButtonUp(0, POINT{g_width * 3 / 4, g_height * 3 / 4});
    const POINT centre{g_width / 2, g_height / 2};
    g_overlay->OnLButtonDown(MK_LBUTTON, centre);
    std::int64_t step = 0;
    for (auto _ : state) {
        g_overlay->OnMouseMove(MK_LBUTTON, Walk(centre, step++));
        g_overlay->OnRedrawTick();
    }
    g_overlay->OnLButtonUp(0, centre);
    platform::PumpEvents(0);
}

// A fixed selection of most of the screen, the tool of toolbar button index chosen, and a
// drag with it: the pointer walks a wide circle, a new point each tick.
void ToolDrag(benchmark::State& state, int button) {
    g_overlay->Reset();
    const POINT from{g_width / 16, g_height / 16}, to{g_width * 15 / 16, g_height * 15 / 16};
    g_overlay->OnLButtonDown(MK_LBUTTON, from);
    g_overlay->OnMouseMove(MK_LBUTTON, to);
    g_overlay->OnLButtonUp(0, to);
    const POINT buttonAt{g_overlay->ButtonCentre(button)};
    g_overlay->OnMouseMove(0, buttonAt);
    g_overlay->OnLButtonDown(MK_LBUTTON, buttonAt);
    g_overlay->OnLButtonUp(0, buttonAt);
    g_overlay->OnRedrawTick();
    const POINT start{g_width / 4, g_height / 4}, centre{g_width / 2, g_height / 2};
    g_overlay->OnMouseMove(0, start);
    g_overlay->OnLButtonDown(MK_LBUTTON, start);
    g_overlay->OnRedrawTick();
    std::int64_t step = 0;
    const int radius = g_height / 4;
    for (auto _ : state) {
        const double angle = double(step++ % 720) * 6.2831853 / 720;
        g_overlay->OnMouseMove(MK_LBUTTON, POINT{centre.x + int(radius * std::cos(angle)),
                                                 centre.y + int(radius * std::sin(angle))});
        g_overlay->OnRedrawTick();
    }
    g_overlay->OnLButtonUp(0, centre);
    platform::PumpEvents(0);
}

void ArrowDrag(benchmark::State& state) {
    ToolDrag(state, 2);
}

void CurveDrag(benchmark::State& state) {
    ToolDrag(state, 4);
}

void FullRecompose(benchmark::State& state) {
    g_overlay->Reset();
    for (auto _ : state) g_overlay->ComposeFrame();
    platform::PumpEvents(0);
}

void FrameMemcpy(benchmark::State& state) {
    const std::size_t bytes = std::size_t(g_width) * g_height * 4;
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%dx%d  %-16s %10s %14s %12s\n", g_width, g_height, "tick", "ms",
                    "/full frame", "/memcpy");
        for (const char* name : {"MagnifierMove", "SelectionDrag", "SelectionMove", "ArrowDrag",
                                 "CurveDrag", "FullRecompose"}) {
            double ms = m_ms[name];
            std::printf("%9s  %-16s %10.3f %14.3f %12.2f\n", "", name, ms,
                        ms / m_ms["FullRecompose"], ms / m_ms["FrameMemcpy"]);
        }
        // A tick while a tool is dragged, its live render included, must stay within 4 ms.
        for (const char* name : {"ArrowDrag", "CurveDrag"})
            std::printf("%9s  %-16s %10.3f ms of the 4 ms goal: %s\n", "", name, m_ms[name],
                        m_ms[name] <= 4.0 ? "met" : "missed");
    }

private:
    std::map<std::string, double> m_ms;
};

}  // namespace

BENCHMARK(MagnifierMove)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionMove)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrowDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(CurveDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRecompose)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameMemcpy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!platform::InitPlatform()) {
        std::fprintf(stderr, "tessel_overlay_bench: no X display\n");
        return 1;
    }
    CEnvironmentMonitor::GetSystemResolution(true);
    InitDpiScale();
    CreateUiFonts(CEnvironmentMonitor::OsVersion(), g_dDpiScale);
    RECT screen = platform::GetVirtualScreenRect();
    g_width = RectWidth(screen);
    g_height = RectHeight(screen);
    g_overlay = std::make_unique<BenchOverlay>();
    if (!g_overlay->Create()) return 1;
    // On screen as in use: each tick's push reaches a shown window (on Wayland, only a
    // shown overlay has buffers to fill).
    g_overlay->ShowWindow(true);
    g_overlay->FinishAfterFirstFrame();
    platform::PumpEvents(50);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_overlay.reset();
    benchmark::Shutdown();
    return 0;
}
