// The picture box search on a picture of a real screen (binary PPM, as `import -window
// root shot.ppm` writes it).
//   tessel_picture_boxes_bench SHOT.ppm [--bounds L T R B]
//       hovers every 7th pixel of bounds (inclusive; the whole picture by default) and
//       prints the mean and the slowest time per hover beside the limit of 1 ms
//   tessel_picture_boxes_bench SHOT.ppm [--bounds L T R B] --out MARKED.ppm X Y [X Y]...
//       prints the box found at each point and outlines it in red in a copy
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "capture/PictureBoxes.h"

namespace {

bool ReadPpm(const char* path, CImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || maxValue != 255)
        return false;
    in.get();
    if (!image.Create(width, -height, 24)) return false;
    std::string row(std::size_t(width) * 3, '\0');
    for (int y = 0; y < height; ++y) {
        if (!in.read(row.data(), std::streamsize(row.size()))) return false;
        BYTE* to = image.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            to[x * 3] = BYTE(row[x * 3 + 2]);
            to[x * 3 + 1] = BYTE(row[x * 3 + 1]);
            to[x * 3 + 2] = BYTE(row[x * 3]);
        }
    }
    return true;
}

bool WritePpm(const char* path, const CImage& image) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.GetWidth() << ' ' << image.GetHeight() << "\n255\n";
    for (int y = 0; y < image.GetHeight(); ++y) {
        const BYTE* from = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            const char rgb[3] = {char(from[x * 3 + 2]), char(from[x * 3 + 1]), char(from[x * 3])};
            out.write(rgb, 3);
        }
    }
    return bool(out);
}

void Outline(CImage& image, const RECT& r) {
    auto red = [&](int x, int y) {
        BYTE* p = image.GetPixelAddress(x, y);
        p[0] = 0;
        p[1] = 0;
        p[2] = 255;
    };
    for (int x = r.left; x <= r.right; ++x) red(x, r.top), red(x, r.bottom);
    for (int y = r.top; y <= r.bottom; ++y) red(r.left, y), red(r.right, y);
}

}  // namespace

int main(int argc, char** argv) {
    CImage picture;
    if (argc < 2 || !ReadPpm(argv[1], picture)) {
        std::fprintf(stderr, "usage: %s SHOT.ppm [--bounds L T R B] [--out MARKED.ppm X Y...]\n",
                     argv[0]);
        return 2;
    }
    RECT bounds{0, 0, picture.GetWidth() - 1, picture.GetHeight() - 1};
    int arg = 2;
    if (arg + 4 < argc + 0 && std::strcmp(argv[arg], "--bounds") == 0) {
        bounds = RECT{std::atoi(argv[arg + 1]), std::atoi(argv[arg + 2]), std::atoi(argv[arg + 3]),
                      std::atoi(argv[arg + 4])};
        arg += 5;
    }
    using Clock = std::chrono::steady_clock;
    if (arg < argc && std::strcmp(argv[arg], "--out") == 0 && arg + 1 < argc) {
        const char* out = argv[arg + 1];
        CImage marked;
        ReadPpm(argv[1], marked);
        for (int i = arg + 2; i + 1 < argc; i += 2) {
            const POINT p{std::atoi(argv[i]), std::atoi(argv[i + 1])};
            const auto start = Clock::now();
            const std::optional<RECT> box = FindPictureBox(picture, p, bounds);
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (box) {
                std::printf("%d %d: %d %d %d %d (%.1f us)\n", p.x, p.y, box->left, box->top,
                            box->right, box->bottom, us);
                Outline(marked, *box);
            } else {
                std::printf("%d %d: none (%.1f us)\n", p.x, p.y, us);
            }
        }
        return WritePpm(out, marked) ? 0 : 1;
    }
    // Thread CPU time: on a machine shared with other builds, wall time per hover mostly
    // measures the scheduler.
    auto cpuMs = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    double total = 0, slowest = 0;
    int hovers = 0, found = 0;
    POINT slowestAt{};
    for (int y = bounds.top; y <= bounds.bottom; y += 7)
        for (int x = bounds.left; x <= bounds.right; x += 7) {
            const double start = cpuMs();
            found += FindPictureBox(picture, POINT{x, y}, bounds).has_value();
            const double ms = cpuMs() - start;
            total += ms;
            if (ms > slowest) slowest = ms, slowestAt = POINT{x, y};
            ++hovers;
        }
    std::printf(
        "picture box per hover (CPU), %dx%d: mean %.4f ms, slowest %.4f ms (limit 1 ms, "
        "ratio %.3f; at %d %d), %d of %d hovers found a box\n",
        picture.GetWidth(), picture.GetHeight(), total / hovers, slowest, slowest / 1.0,
        int(slowestAt.x), int(slowestAt.y), found, hovers);
    return 0;
}
