// Saving three kinds of screen as PNG: the plain desktop of the display it runs on
// (bench/png/run-png-bench prepares one with a panel, terminals and window frames), a
// browser's page (a screenshot file) and a photograph. The program's encoder with its safe
// write, beside libpng at level 6 and libdeflate on the same pixels and (for the desktop)
// beside scrot's whole capture and save, all in this one run. Prints medians, file sizes
// and ratios, and a table of the encoder's filter and level choices per screen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <libdeflate.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kacommon/SafeFileWrite.h"
#include "ui/PngDecode.h"
#include "ui/PngEncode.h"

// RunScrot copies these entries for the child process, with another DISPLAY in place of the
// inherited one.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// An odd count gives Median a true middle value. The slower measurements pass 3 instead, which is
// odd too.
constexpr int kRuns = 7;

// Takes its own copy, so sorting leaves the caller's order alone. Seven values give index 3, the
// fourth smallest; an even count would give the upper of the two middle ones. The vector must not
// be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median milliseconds of kRuns calls.
double TimeMs(const std::function<void()>& f, int runs = kRuns) {
    // There is no warm-up call: the first run is a sample like the others, and the median keeps
    // one slow run from setting the result.
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(ms);
}

// A photograph stands in as smooth value noise over a few octaves with a sky, hills and
// grain, which compresses as poorly as a real one does.
float Lattice(int x, int y, unsigned seed) {
    // Hashes a grid corner and a seed. Unsigned arithmetic wraps, so overflow is well defined, and
    // the same corner gives the same value each time, which lets neighbouring cells of Noise agree
    // on their shared corners.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits scaled by 65535 give a value from 0 to 1, both ends included.
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.f;
}
float Noise(float x, float y, unsigned seed) {
    // floor rather than a plain cast, so that a negative coordinate would also round down and the
    // fractions stay from 0 up to 1.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = x - float(xi), fy = y - float(yi);
    // The weights have zero slope at both ends, which hides the cell borders. A fraction of 0.25
    // becomes 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(xi, yi, seed), b = Lattice(xi + 1, yi, seed);
    const float c = Lattice(xi, yi + 1, seed), d = Lattice(xi + 1, yi + 1, seed);
    // Blends along x on the cell's upper and lower edge, then between those two results along y.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
std::vector<std::uint32_t> MakePhoto(int w, int h) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    // The fixed start makes the picture the same in every run of one size, so file sizes can be
    // compared between runs.
    unsigned grain = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The first octave has cells of 160 pixels, and each later one halves both cell and
            // weight, down to 5 pixels. The weights add up to 0.984, so n stays between 0 and 1.
            float n = 0, amp = 0.5f, f = 1.f / 160;
            for (int o = 0; o < 6; ++o, amp *= 0.5f, f *= 2)
                n += amp * Noise(x * f, y * f, unsigned(o));
            // The noise moves the border between sky and hills per pixel, from 0.325 h to about
            // 0.57 h, which is rows 351 to 616 at a height of 1080.
            const float horizon = 0.45f * h + 0.25f * h * (n - 0.5f);
            float r, g, b;
            if (y < horizon) {
                // Runs from 0 at the top edge to nearly 1 at the horizon, so red, for example,
                // climbs from 90 towards 190 before the noise is added.
                const float t = float(y) / horizon;
                r = 90 + 100 * t + 40 * n, g = 140 + 70 * t + 30 * n, b = 220 - 20 * t + 20 * n;
            } else {
                r = 40 + 120 * n, g = 80 + 110 * n, b = 30 + 60 * n;
            }
            // A linear congruential step. Its low bits repeat after short periods, so the grain is
            // taken from bit 16 upwards.
            grain = grain * 1103515245u + 12345u;
            // The remainder 0 to 8 becomes -4 to 4. The three channels share this value, so the
            // grain changes brightness rather than hue.
            const float e = float((grain >> 16) % 9) - 4;
            auto c = [&](float v) { return std::uint32_t(std::clamp(v + e, 0.f, 255.f)); };
            // Packed as 0x00RRGGBB with the top row first. The clamp in c keeps a channel from
            // spilling into its neighbour's bits.
            px[std::size_t(y) * w + x] = (c(r) << 16) | (c(g) << 8) | c(b);
        }
    return px;
}

// The rows are copied as they come, w * 4 bytes each, so the display has to deliver 32 bits per
// pixel.
CImage GrabRoot(Display* dpy, int w, int h) {
    XImage* image =
        XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    CImage out;
    out.Create(w, -h, 32);
    // Row by row, because the X image's bytes_per_line and the pitch of the CImage need not be
    // equal.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.GetPixelAddress(0, y), image->data + std::size_t(y) * image->bytes_per_line,
                    std::size_t(w) * 4);
    // Frees the pixel data along with the structure, so it has to follow the copying.
    XDestroyImage(image);
    return out;
}

// libpng as a program would use it by default apart from the level: all filters, zlib 6.
std::vector<std::uint8_t> LibpngEncode(const CImage& image, int level) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands over its output in pieces, and each is appended to out through the io pointer.
    // The lambda captures nothing, as it must convert to a plain C function pointer.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The header promises three channels in RGB order, while the rows hold four bytes as BGRX.
    // These two calls make libpng swap red and blue and drop the fourth byte. The filler call
    // depends on the colour type, so png_set_IHDR must come first.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < image.GetHeight(); ++y)
        png_write_row(png, const_cast<BYTE*>(image.GetPixelAddress(0, y)));
    // Finishes the compressed stream and writes the end chunk; out is not a complete PNG before
    // this.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libdeflate compresses a whole buffer at once and has no sync flush, so it cannot be split
// over threads and joined; measured in one piece over the same filtered rows (Up filter).
std::size_t LibdeflateSize(const CImage& image, int level, double* ms) {
    const std::size_t n = std::size_t(image.GetWidth()) * 3;
    // Each row takes one byte more than its pixels, for the filter type that PNG puts in front of
    // it.
    std::vector<std::uint8_t> filtered(std::size_t(image.GetHeight()) * (n + 1));
    std::vector<std::uint8_t> prior(n, 0), row(n);
    std::size_t size = 0;
    // Allocated once outside the timed part, so the milliseconds cover filtering and compressing
    // only.
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    std::vector<std::uint8_t> out;
    *ms = TimeMs(
        [&] {
            std::uint8_t* o = filtered.data();
            // The swap below leaves the last row of the previous run in prior. PNG treats the row
            // above the first as zeros, so it is cleared for each run.
            std::fill(prior.begin(), prior.end(), 0);
            for (int y = 0; y < image.GetHeight(); ++y, o += n + 1) {
                const BYTE* p = image.GetPixelAddress(0, y);
                for (int x = 0; x < image.GetWidth(); ++x)
                    row[x * 3] = p[x * 4 + 2], row[x * 3 + 1] = p[x * 4 + 1],
                            row[x * 3 + 2] = p[x * 4];
                // Filter type 2 is Up in the PNG format.
                o[0] = 2;
                // The difference wraps modulo 256: a 3 below a 250 is stored as 9, and a decoder
                // gets 250 + 9 = 259, which is 3 again.
                for (std::size_t i = 0; i < n; ++i) o[i + 1] = std::uint8_t(row[i] - prior[i]);
                // Makes this row the prior one without copying; the old prior's buffer is
                // overwritten by the next row.
                std::swap(row, prior);
            }
            out.resize(libdeflate_zlib_compress_bound(c, filtered.size()));
            // The size is that of the zlib stream alone, without the PNG signature, header and
            // chunk framing that the other encoders' sizes include.
            size = libdeflate_zlib_compress(c, filtered.data(), filtered.size(), out.data(),
                                            out.size());
        },
        3);
    libdeflate_free_compressor(c);
    return size;
}

double RunScrot(const std::string& display, const std::string& path, std::size_t* size) {
    const std::string displayEnv = "DISPLAY=" + display;
    // Holds pointers only: into environ and into displayEnv, which therefore has to live until the
    // last spawn.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) envp.push_back(*e);
    envp.push_back(const_cast<char*>(displayEnv.c_str()));
    envp.push_back(nullptr);
    const double ms = TimeMs([&] {
        // Writable arrays, because argv takes char* and not const char*. With -o the later runs
        // overwrite the first run's file.
        char a0[] = "scrot", a1[] = "-o", a2[] = "-z";
        char* argv[] = {a0, a1, a2, const_cast<char*>(path.c_str()), nullptr};
        pid_t pid;
        // Waiting for the child makes the time cover the whole program: its start, the capture,
        // the compression and the write.
        if (posix_spawnp(&pid, "scrot", nullptr, nullptr, argv, envp.data()) == 0)
            waitpid(pid, nullptr, 0);
    });
    struct stat st {};
    *size = stat(path.c_str(), &st) == 0 ? std::size_t(st.st_size) : 0;
    return ms;
}

// One picture saved by ours (the defaults), by libpng 6 and (for a live screen) by scrot,
// then the table of the encoder's choices, all sizes relative to libpng 6.
void BenchScreen(const char* name, const CImage& screen, const std::string& dir,
                 Display* scrotDisplay) {
    const int w = screen.GetWidth(), h = screen.GetHeight();
    std::printf("== %s, %d x %d, medians of %d runs ==\n", name, w, h, kRuns);
    std::vector<std::uint8_t> png;
    const std::string ours = dir + "/ours.png";
    std::string error;
    const PngEncodeOptions defaults;
    const double encodeMs = TimeMs([&] { EncodePng(screen, png); });
    const double saveMs = TimeMs([&] {
        EncodePng(screen, png);
        WriteFileSafely(ours, png, error);
    });
    // Kept now, because the single-thread run and the table below encode into the same vector.
    const std::size_t oursSize = png.size();
    PngEncodeOptions single;
    single.threads = 1;
    const double singleMs = TimeMs([&] { EncodePng(screen, png, single); });

    std::vector<std::uint8_t> reference;
    // Encodes and writes as the saveMs measurement does, so the two times compare like with like.
    // The bytes stay in reference as the base of the size ratios below.
    const double libpngMs = TimeMs(
        [&] {
            reference = LibpngEncode(screen, 6);
            std::string e;
            WriteFileSafely(dir + "/libpng6.png", reference, e);
        },
        3);

    // Indexed by the filter's enum value, so the order has to follow the enum in PngEncodeOptions.
    static const char* names[] = {"none", "sub", "up", "avg", "paeth", "adaptive", "content"};
    std::printf("ours (%s filter, zlib %d, %u threads): encode %.1f ms, encode+safe write %.1f "
                "ms, %zu bytes\n",
                names[defaults.filter], defaults.level,
                std::min(8u, std::thread::hardware_concurrency()), encodeMs, saveMs, oursSize);
    std::printf("ours on one thread:                        encode %.1f ms\n", singleMs);
    std::printf("libpng level 6 (default filters):          encode+write %.1f ms, %zu bytes\n",
                libpngMs, reference.size());
    std::printf("RATIO libpng6 time / ours save time:       %.2fx faster (goal >= 8)\n",
                libpngMs / saveMs);
    std::printf("RATIO ours size / libpng6 size:            %.3f (goal <= 1.05)\n",
                double(oursSize) / double(reference.size()));
    if (scrotDisplay) {
        // scrot captures as well as saves, so the grab is timed and added to our side: a grab of
        // 10 ms and a save of 40 ms against 400 ms for scrot gives 8x.
        const double grabMs = TimeMs([&] { GrabRoot(scrotDisplay, w, h); });
        std::size_t scrotSize = 0;
        const double scrotMs =
            RunScrot(DisplayString(scrotDisplay), dir + "/scrot.png", &scrotSize);
        std::printf("scrot -z, capture+save:                    %.1f ms, %zu bytes\n", scrotMs,
                    scrotSize);
        std::printf("screen grab (XGetImage) for ours:          %.1f ms\n", grabMs);
        std::printf("RATIO scrot / ours grab+save:              %.2fx faster\n",
                    scrotMs / (grabMs + saveMs));
        std::printf("RATIO ours size / scrot size:              %.3f\n",
                    double(oursSize) / double(scrotSize));
    }

    std::printf("-- choices (encode only, 8 threads; size relative to libpng 6) --\n");
    for (auto filter : {PngEncodeOptions::kUp, PngEncodeOptions::kSub, PngEncodeOptions::kPaeth,
                        PngEncodeOptions::kAdaptive, PngEncodeOptions::kByContent}) {
        for (int level : {1, 3, 4, 5, 6}) {
            PngEncodeOptions o{filter, level, 8};
            const double ms = TimeMs([&] { EncodePng(screen, png, o); }, 3);
            // The last column is the difference from libpng's size: 105000 bytes against 100000
            // prints +5.0 %.
            std::printf("  %-8s level %d: %6.1f ms  %9zu bytes  %+6.1f %%\n", names[filter], level,
                        ms, png.size(),
                        100.0 * (double(png.size()) / double(reference.size()) - 1));
        }
    }
    for (int level : {1, 4, 6}) {
        double ms = 0;
        const std::size_t size = LibdeflateSize(screen, level, &ms);
        std::printf("  libdeflate %d, up filter, one piece: %6.1f ms  %9zu bytes  %+6.1f %%\n",
                    level, ms, size, 100.0 * (double(size) / double(reference.size()) - 1));
    }
}

CImage PhotoImage(int w, int h) {
    const std::vector<std::uint32_t> photo = MakePhoto(w, h);
    CImage out;
    // On a little-endian machine a 0x00RRGGBB value lies in memory as blue, green, red, zero, the
    // byte order the encoders here read, so rows can be copied whole.
    out.Create(w, -h, 32);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.GetPixelAddress(0, y), photo.data() + std::size_t(y) * w,
                    std::size_t(w) * 4);
    return out;
}

CImage ReadPngFile(const std::string& path) {
    CImage out;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the empty image, which main detects with IsNull.
    if (!f) return out;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    DecodePng(bytes, out);
    return out;
}

}  // namespace

// Usage: tessel_png_bench DIR [PAGE.png]: the display's screen as the plain desktop, the
// page (a browser's screenshot) when given, and a photograph of the screen's size.
int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    const int w = DisplayWidth(dpy, 0), h = DisplayHeight(dpy, 0);
    BenchScreen("plain desktop", GrabRoot(dpy, w, h), dir, dpy);
    if (argc > 2) {
        const CImage page = ReadPngFile(argv[2]);
        if (page.IsNull())
            std::printf("== browser page: %s could not be read ==\n", argv[2]);
        else
            BenchScreen("browser page", page, dir, nullptr);
    }
    BenchScreen("photo", PhotoImage(w, h), dir, nullptr);
    XCloseDisplay(dpy);
    return 0;
}
