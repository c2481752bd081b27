// Each case is timed three ways in the same run: our builder or blend ("ours"), Cairo doing
// the same drawing ("cairo": the same stroke or fill into an A8 surface of the same size,
// or OVER of the same premultiplied layer), and a memcpy of as many bytes as our result
// ("memcpy"). Ours include creating the image, as Cairo's include creating the surface;
// for the large masks "image" times creating the zeroed 32-bit image alone, four bytes a
// pixel where Cairo's A8 surface has one. A table of ratios ours / cairo and ours / memcpy
// follows the usual output (medians when run with --benchmark_repetitions).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "annotation/CImage.h"
#include "annotation/DiscMask.h"
#include "annotation/EllipseMask.h"
#include "annotation/ImageCombine.h"
#include "annotation/LineMask.h"
#include "annotation/RoundRectMask.h"

namespace {

void Memcpy(benchmark::State& state, std::size_t bytes) {
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// Creating the zeroed 32-bit image alone, the part of a mask's cost that its size sets.
void ZeroedImage(benchmark::State& state, int width, int height) {
    for (auto _ : state) {
        CImage image;
        image.Create(width, height, 32, CImage::createAlphaChannel);
        benchmark::DoNotOptimize(image.GetBits());
    }
}

// Runs draw on a fresh A8 surface of width x height per iteration.
template <class Draw>
void CairoMask(benchmark::State& state, int width, int height, Draw draw) {
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_t* cr = cairo_create(surface);
        draw(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}

// A line 1000 pixels long (800 across, 600 down), width 8, round caps: a pen stroke.
constexpr int kLineDx = 800, kLineDy = 600;
constexpr double kLineWidth = 8.0;
constexpr int kLineCap = 4;  // how far our mask reaches beyond the end pixels

void Line_ours(benchmark::State& state) {
    CImage image;
    int l, t, r, b;
    for (auto _ : state) {
        CreateLineMask(image, &l, &t, &r, &b, 0, 0, kLineDx, kLineDy, kLineWidth);
        benchmark::DoNotOptimize(image.GetBits());
    }
}
void Line_cairo(benchmark::State& state) {
    const int w = kLineDx + 1 + 2 * kLineCap, h = kLineDy + 1 + 2 * kLineCap;
    CairoMask(state, w, h, [](cairo_t* cr) {
        cairo_set_line_width(cr, kLineWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, kLineCap + 0.5, kLineCap + 0.5);
        cairo_line_to(cr, kLineCap + 0.5 + kLineDx, kLineCap + 0.5 + kLineDy);
        cairo_stroke(cr);
    });
}
void Line_memcpy(benchmark::State& state) {
    Memcpy(state, std::size_t(kLineDx + 1 + 2 * kLineCap) * (kLineDy + 1 + 2 * kLineCap) * 4);
}
void Line_image(benchmark::State& state) {
    ZeroedImage(state, kLineDx + 1 + 2 * kLineCap, kLineDy + 1 + 2 * kLineCap);
}

// The arrow's outline: a one-pixel line between pixel centres, 1000 pixels long.
void SubpixelLine_ours(benchmark::State& state) {
    CImage image;
    int l, t, r, b;
    for (auto _ : state) {
        CreateSubpixelLineMask(image, &l, &t, &r, &b, 10.5, 10.5, 810.5, 610.5, 1.0);
        benchmark::DoNotOptimize(image.GetBits());
    }
}
void SubpixelLine_cairo(benchmark::State& state) {
    CairoMask(state, 802, 602, [](cairo_t* cr) {
        cairo_set_line_width(cr, 1.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 0.5, 0.5);
        cairo_line_to(cr, 800.5, 600.5);
        cairo_stroke(cr);
    });
}
void SubpixelLine_memcpy(benchmark::State& state) {
    Memcpy(state, std::size_t(802) * 602 * 4);
}
void SubpixelLine_image(benchmark::State& state) {
    ZeroedImage(state, 802, 602);
}

// The ellipse tool's outline: 800 x 500, stroke 4, 0.15 inside the layer's edges.
constexpr int kEllipseW = 800, kEllipseH = 500;
constexpr double kEllipseStroke = 4.0, kEllipseInset = 0.15;

void EllipseRing_ours(benchmark::State& state) {
    CImage image;
    for (auto _ : state) {
        CreateEllipseRingMask(image, kEllipseW, kEllipseH, kEllipseStroke, kEllipseInset,
                              kEllipseInset);
        benchmark::DoNotOptimize(image.GetBits());
    }
}
void EllipseRing_cairo(benchmark::State& state) {
    CairoMask(state, kEllipseW, kEllipseH, [](cairo_t* cr) {
        // The stroke's centre line lies half the stroke inside the outer edge.
        const double mid = kEllipseInset + kEllipseStroke / 2;
        cairo_save(cr);
        cairo_translate(cr, kEllipseW / 2.0, kEllipseH / 2.0);
        cairo_scale(cr, kEllipseW / 2.0 - mid, kEllipseH / 2.0 - mid);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_line_width(cr, kEllipseStroke);
        cairo_stroke(cr);
    });
}
void EllipseRing_memcpy(benchmark::State& state) {
    Memcpy(state, std::size_t(kEllipseW) * kEllipseH * 4);
}
void EllipseRing_image(benchmark::State& state) {
    ZeroedImage(state, kEllipseW, kEllipseH);
}

// A disc of diameter 100 (the pinned window's mark and the magnifier lens are of this size
// at high DPI).
constexpr int kDisc = 100;
constexpr double kDiscInset = 0.2;

void Disc_ours(benchmark::State& state) {
    CImage image;
    for (auto _ : state) {
        CreateDisc(image, kDisc, kDiscInset, 0);
        benchmark::DoNotOptimize(image.GetBits());
    }
}
void Disc_cairo(benchmark::State& state) {
    CairoMask(state, kDisc, kDisc, [](cairo_t* cr) {
        cairo_arc(cr, kDisc / 2.0, kDisc / 2.0, kDisc / 2.0 - kDiscInset, 0, 2 * M_PI);
        cairo_fill(cr);
    });
}
void Disc_memcpy(benchmark::State& state) {
    Memcpy(state, std::size_t(kDisc) * kDisc * 4);
}

// The magnifier's ring: diameter 100, inset 0.15, thickness 0.9.
void Ring_ours(benchmark::State& state) {
    CImage image;
    for (auto _ : state) {
        CreateRingMask(image, kDisc, 0.15, 0.9);
        benchmark::DoNotOptimize(image.GetBits());
    }
}
void Ring_cairo(benchmark::State& state) {
    CairoMask(state, kDisc, kDisc, [](cairo_t* cr) {
        cairo_arc(cr, kDisc / 2.0, kDisc / 2.0, kDisc / 2.0 - 0.15 - 0.45, 0, 2 * M_PI);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    });
}
void Ring_memcpy(benchmark::State& state) {
    Memcpy(state, std::size_t(kDisc) * kDisc * 4);
}

// A recognised line's background: 400 x 40 with corners of diameter 5, inset 0.15.
void RoundRect_ours(benchmark::State& state) {
    CImage image;
    for (auto _ : state) {
        CreateRoundRectMask(image, 400, 40, 5, 0.15);
        benchmark::DoNotOptimize(image.GetBits());
    }
}
void RoundRect_cairo(benchmark::State& state) {
    CairoMask(state, 400, 40, [](cairo_t* cr) {
        const double r = 2.5 - 0.15, lo = 0.15, right = 400 - 0.15, bottom = 40 - 0.15;
        cairo_new_sub_path(cr);
        cairo_arc(cr, right - r, lo + r, r, -M_PI / 2, 0);
        cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
        cairo_arc(cr, lo + r, bottom - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, lo + r, lo + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
}
void RoundRect_memcpy(benchmark::State& state) {
    Memcpy(state, std::size_t(400) * 40 * 4);
}

// Full-frame layers at 3840 x 2160. Every pixel of the layer is partly transparent, so no
// pixel takes the opaque or transparent shortcut: the slowest case.
constexpr int kFrameW = 3840, kFrameH = 2160;

void FillLayer(BYTE* bits, int width, int height, int pitch) {
    for (int y = 0; y < height; ++y) {
        BYTE* p = bits + std::ptrdiff_t(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4) {
            const BYTE a = BYTE(1 + (x + y) % 254);
            p[0] = BYTE(a * (x & 255) / 255);
            p[1] = BYTE(a / 2);
            p[2] = BYTE(a * (y & 255) / 255);
            p[3] = a;
        }
    }
}

// An annotation layer as the overlay has them: transparent but for an opaque rectangle
// outline 6 px wide, a translucent marker band (alpha 128) and a soft edge of 2 px around
// each, so most blocks take the transparent or the opaque shortcut.
void FillAnnotationLayer(BYTE* bits, int width, int height, int pitch) {
    auto put = [&](int x, int y, BYTE alpha) {
        BYTE* p = bits + std::ptrdiff_t(y) * pitch + 4 * x;
        p[0] = BYTE(0x20 * alpha / 255);
        p[1] = BYTE(0x40 * alpha / 255);
        p[2] = alpha;
        p[3] = alpha;
    };
    for (int y = 0; y < height; ++y) std::memset(bits + std::ptrdiff_t(y) * pitch, 0, 4 * std::size_t(width));
    const int left = 400, top = 300, right = 3000, bottom = 1800;
    for (int y = top - 2; y < bottom + 2; ++y)
        for (int x = left - 2; x < right + 2; ++x) {
            const int in = std::min({x - left, y - top, right - 1 - x, bottom - 1 - y});
            const int ring = in < 0 ? -in : (in >= 6 ? in - 5 : 0);
            if (ring == 0) put(x, y, 255);
            else if (ring <= 2 && (in < 0 || in < 9)) put(x, y, BYTE(255 - 85 * ring));
        }
    for (int y = 1900; y < 2000; ++y)
        for (int x = 200; x < 3600; ++x)
            put(x, y, (y < 1902 || y > 1997) ? 64 : 128);
}

template <void (*Fill)(BYTE*, int, int, int)>
struct FrameWith {
    CImage layer, frame;
    FrameWith() {
        layer.Create(kFrameW, kFrameH, 32, CImage::createAlphaChannel);
        frame.Create(kFrameW, -kFrameH, 32);
        Fill(layer.GetBits(), kFrameW, kFrameH, layer.GetPitch());
        std::memset(frame.GetBits(), 0x80, std::size_t(kFrameW) * kFrameH * 4);
    }
};
using Frame = FrameWith<FillLayer>;
using AnnotationFrame = FrameWith<FillAnnotationLayer>;

template <class Layers>
void OursOver(benchmark::State& state) {
    Layers f;
    for (auto _ : state) {
        CompositeOver(f.frame, f.layer, 0, 0, true);
        benchmark::ClobberMemory();
    }
}
void CompositeOver_ours(benchmark::State& state) {
    OursOver<Frame>(state);
}
void Draw_ours(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.layer.Draw(f.frame, 0, 0);
        benchmark::ClobberMemory();
    }
}
// Cairo's OVER of the layer that Fill draws onto a half-transparent grey frame.
template <void (*Fill)(BYTE*, int, int, int)>
void CairoOver(benchmark::State& state) {
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFrameW, kFrameH);
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFrameW, kFrameH);
    Fill(cairo_image_surface_get_data(layer), kFrameW, kFrameH,
         cairo_image_surface_get_stride(layer));
    cairo_surface_mark_dirty(layer);
    cairo_t* cr = cairo_create(frame);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_set_source_surface(cr, layer, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (auto _ : state) {
        cairo_paint(cr);
        cairo_surface_flush(frame);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(frame);
    cairo_surface_destroy(layer);
}
void Over_cairo(benchmark::State& state) {
    CairoOver<FillLayer>(state);
}
void AnnotationOver_ours(benchmark::State& state) {
    OursOver<AnnotationFrame>(state);
}
void AnnotationOver_cairo(benchmark::State& state) {
    CairoOver<FillAnnotationLayer>(state);
}
// pixman's OVER of the same premultiplied layer, called directly (what Cairo calls below
// its paint), so Cairo's own overhead is not counted for the peer.
template <void (*Fill)(BYTE*, int, int, int)>
void PixmanOver(benchmark::State& state) {
    std::vector<std::uint32_t> layer(std::size_t(kFrameW) * kFrameH),
        frame(std::size_t(kFrameW) * kFrameH, 0x80808080u);
    Fill(reinterpret_cast<BYTE*>(layer.data()), kFrameW, kFrameH, kFrameW * 4);
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH,
                                                      layer.data(), kFrameW * 4);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH,
                                                    frame.data(), kFrameW * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0, 0, 0,
                                 kFrameW, kFrameH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dest);
    pixman_image_unref(source);
}
void Over_pixman(benchmark::State& state) {
    PixmanOver<FillLayer>(state);
}
void AnnotationOver_pixman(benchmark::State& state) {
    PixmanOver<FillAnnotationLayer>(state);
}
void AnnotationOver_memcpy(benchmark::State& state) {
    Memcpy(state, std::size_t(kFrameW) * kFrameH * 4);
}
void Frame_memcpy(benchmark::State& state) {
    Memcpy(state, std::size_t(kFrameW) * kFrameH * 4);
}

// Collects the time per iteration of every run and prints the ratios at the end. A case is
// the part of a name before the last '_'; its runs are ours (any other suffix), cairo and
// memcpy.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median stands for the case.
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && !m_medians.count(name))
                m_times[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate) m_medians.insert(name);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-14s %-14s %12s %12s %12s\n", "case", "ours", "ours/cairo",
                    "ours/pixman", "ours/memcpy");
        for (const auto& [name, time] : m_times) {
            const std::size_t cut = name.rfind('_');
            const std::string base = name.substr(0, cut), kind = name.substr(cut + 1);
            if (kind == "cairo" || kind == "pixman" || kind == "memcpy") continue;
            // The whole-frame blends of the translucent layer share the peers of "Over".
            const bool frame = base == "CompositeOver" || base == "Draw";
            const std::string peer = frame ? "Over" : base;
            auto ratio = [&](const std::string& other) {
                auto it = m_times.find(other);
                return it == m_times.end() ? NAN : time / it->second;
            };
            std::printf("%-14s %-14s %12.2f %12.2f %12.2f\n", base.c_str(), kind.c_str(),
                        ratio(peer + "_cairo"), ratio(peer + "_pixman"),
                        ratio(frame ? "Frame_memcpy" : base + "_memcpy"));
        }
    }

private:
    std::map<std::string, double> m_times;  // real time per iteration, by case
    std::set<std::string> m_medians;        // cases whose time is a median
};

}  // namespace

BENCHMARK(Line_ours);
BENCHMARK(Line_cairo);
BENCHMARK(Line_memcpy);
BENCHMARK(Line_image);
BENCHMARK(SubpixelLine_ours);
BENCHMARK(SubpixelLine_cairo);
BENCHMARK(SubpixelLine_memcpy);
BENCHMARK(SubpixelLine_image);
BENCHMARK(EllipseRing_ours);
BENCHMARK(EllipseRing_cairo);
BENCHMARK(EllipseRing_memcpy);
BENCHMARK(EllipseRing_image);
BENCHMARK(Disc_ours);
BENCHMARK(Disc_cairo);
BENCHMARK(Disc_memcpy);
BENCHMARK(Ring_ours);
BENCHMARK(Ring_cairo);
BENCHMARK(Ring_memcpy);
BENCHMARK(RoundRect_ours);
BENCHMARK(RoundRect_cairo);
BENCHMARK(RoundRect_memcpy);
BENCHMARK(CompositeOver_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Draw_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Over_cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(Over_pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(AnnotationOver_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(AnnotationOver_cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(AnnotationOver_pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(AnnotationOver_memcpy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
