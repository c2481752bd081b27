// Final renders of each drawing tool at the sizes a user draws them, through the list the
// way the overlay drives it (button down, drag, button up), so that changes to the tools
// or the masks under them show up as numbers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "annotation/ShotToolList.h"

namespace {

const RECT kSel{0, 0, 1919, 1079};  // a full-HD selection, last column and row inclusive

// One annotation from the first point to the last, filed and then undone.
void Draw(benchmark::State& state, int kind, int level, const std::vector<POINT>& pointer) {
    CShotToolList list;
    list.m_nKind = kind;
    for (auto _ : state) {
        list.BeginTool(pointer.front(), kSel, 0, level);
        for (std::size_t i = 1; i < pointer.size(); ++i) list.DragTo(pointer[i].x, pointer[i].y);
        list.FinishTool(pointer.back().x, pointer.back().y);
        benchmark::DoNotOptimize(list.m_tools.data());
        list.Undo();
    }
}

std::vector<POINT> Drag(POINT from, POINT to) {
    return {from, to};
}

// A wavy freehand stroke of count samples about 2 pixels apart, as mouse moves give.
std::vector<POINT> Freehand(int count) {
    std::vector<POINT> points;
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.9;
        points.push_back(POINT{100 + int(t * 0.8) % 1700, 500 + int(300 * std::sin(t / 60.0))});
    }
    return points;
}

void BM_Arrow1200(benchmark::State& state) {
    Draw(state, TOOL_ARROW, 2, Drag({300, 200}, {1500, 260}));
}
void BM_Rectangle800x500(benchmark::State& state) {
    Draw(state, TOOL_RECTANGLE, 2, Drag({200, 200}, {999, 699}));
}
void BM_Ellipse800x500Thickest(benchmark::State& state) {
    Draw(state, TOOL_ELLIPSE, 2, Drag({200, 200}, {999, 699}));
}
void BM_Line1200(benchmark::State& state) {
    Draw(state, TOOL_LINE, 2, Drag({300, 200}, {1500, 900}));
}
void BM_Curve2000Points(benchmark::State& state) {
    Draw(state, TOOL_CURVE, static_cast<int>(state.range(0)), Freehand(2000));
}

BENCHMARK(BM_Arrow1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rectangle800x500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ellipse800x500Thickest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curve2000Points)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
