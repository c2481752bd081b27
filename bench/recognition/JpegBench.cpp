// The recognition picture's JPEG encoding (EncodeJpeg: libjpeg-turbo's libjpeg interface
// reading BGRX rows in place) against TurboJPEG's tjCompress2 on the same 3840 x 2160
// bottom-up 32-bit picture at the same settings (quality 75, 4:2:0, TurboJPEG's default fast
// DCT). Prints
// ours / tjCompress2 at the end.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "annotation/CImage.h"
#include "recognition/JpegEncode.h"

namespace {

// Both benchmarks and the picture use these, so the two encoders get the same work.
constexpr int kWidth = 3840, kHeight = 2160;

// Something like a desktop: soft gradients, flat panels and fine high-contrast detail.
const CImage& Picture() {
    // Built on the first call and shared afterwards. Both benchmarks fetch it before their timed
    // loop, so drawing is not measured.
    static const CImage picture = [] {
        CImage image;
        image.Create(kWidth, kHeight, 32, CImage::createAlphaChannel);
        // A fixed seed gives the same noise, and so the same JPEG sizes, in every run.
        std::uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y) {
            BYTE* p = image.GetPixelAddress(0, y);
            for (int x = 0; x < kWidth; ++x, p += 4) {
                // Cells of 480 x 270 pixels, every third one flat: x = 1000, y = 300 gives 2 + 1 =
                // 3, a panel.
                const bool bPanel = (x / 480 + y / 270) % 3 == 0;
                // Strokes 2 pixels wide every 9, in the upper 14 of every 24 rows, with every
                // fourth block of 90 pixels left blank like a gap between words. Text wins over a
                // panel, and a panel over the gradient.
                const bool bText = (y % 24) < 14 && (x % 9) < 2 && ((x / 90 + y / 24) % 4);
                seed = seed * 1664525u + 1013904223u;
                // The top three bits, so the noise is 0 to 7.
                const int nNoise = int(seed >> 29);
                p[0] = BYTE(bText ? 20 : bPanel ? 240 : (x * 255 / kWidth + nNoise));
                p[1] = BYTE(bText ? 20 : bPanel ? 240 : (y * 255 / kHeight + nNoise));
                p[2] = BYTE(bText ? 30 : bPanel ? 245 : 128 + nNoise);
                p[3] = 255;
            }
        }
        return image;
    }();
    return picture;
}

void BM_Jpeg_ours(benchmark::State& state) {
    const CImage& picture = Picture();
    // Declared outside the loop, so the last size is still there for the counter.
    std::vector<BYTE> out;
    for (auto _ : state) {
        EncodeJpeg(picture, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_Jpeg_ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Jpeg_tjCompress2(benchmark::State& state) {
    const CImage& picture = Picture();
    tjhandle handle = tjInitCompress();
    unsigned long nSize = 0;
    for (auto _ : state) {
        // A null pointer makes TurboJPEG allocate the output itself, so allocating and freeing are
        // part of its time.
        unsigned char* pOut = nullptr;
        // The picture is bottom-up: its last row comes first in memory.
        tjCompress2(handle, picture.GetPixelAddress(0, kHeight - 1), kWidth, -picture.GetPitch(),
                    kHeight, TJPF_BGRX, &pOut, &nSize, TJSAMP_420, g_nJpegQuality, TJFLAG_BOTTOMUP);
        benchmark::DoNotOptimize(pOut);
        tjFree(pOut);
    }
    tjDestroy(handle);
    state.counters["bytes"] = double(nSize);
}
BENCHMARK(BM_Jpeg_tjCompress2)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the mean and deviation rows are skipped and the median, reported
            // after the single runs, replaces their times. Without repetitions the one run counts.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A benchmark left out by a filter reads as 0 here, and a missing peer then prints as NAN
        // instead of dividing by zero.
        const double ours = m_times["BM_Jpeg_ours"], peer = m_times["BM_Jpeg_tjCompress2"];
        std::printf("\n4K JPEG: ours %.1f ms, tjCompress2 %.1f ms, ours/tjCompress2 %.3f\n", ours,
                    peer, peer > 0 ? ours / peer : NAN);
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

// Written out instead of BENCHMARK_MAIN, to pass in the reporter that prints the ratio.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
