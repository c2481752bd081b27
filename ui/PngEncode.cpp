#include "ui/PngEncode.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

constexpr int kBytesPerPixel = 3;  // RGB
constexpr std::size_t kWindowBytes = 32768;
// Bands smaller than this lose more to the cut context than the threads win.
constexpr std::size_t kMinBandBytes = 256 * 1024;
constexpr unsigned kMaxThreads = 16;
// The split depends on the picture only, so every machine writes the same file.
constexpr std::size_t kMaxBands = 16;
// kByContent: a band whose Up-filtered bytes are less than this share zero is taken for a
// photograph. Screen content stays far above it (80-95 % on desktops and web pages), a
// photograph's grain far below (10-15 %).
constexpr double kScreenZeroShare = 0.5;
constexpr int kPhotoLevel = 3;

// Row y of image as R, G, B bytes.
void ReadRgbRow(const CImage& image, int y, std::uint8_t* rgb) {
    const BYTE* p = image.GetPixelAddress(0, y);
    const int step = image.GetBPP() / 8;
    for (int x = 0; x < image.GetWidth(); ++x, p += step, rgb += 3) {
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
    }
}

int PaethPredictor(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filters row (with prior the row above, zeros for the first) into out; n bytes.
void FilterRow(int filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
               std::uint8_t* out) {
    constexpr std::size_t b = kBytesPerPixel;
    switch (filter) {
        case PngEncodeOptions::kNone:
            std::memcpy(out, row, n);
            break;
        case PngEncodeOptions::kSub:
            for (std::size_t i = 0; i < n; ++i)
                out[i] = std::uint8_t(row[i] - (i >= b ? row[i - b] : 0));
            break;
        case PngEncodeOptions::kUp:
            for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(row[i] - prior[i]);
            break;
        case PngEncodeOptions::kAverage:
            for (std::size_t i = 0; i < n; ++i)
                out[i] = std::uint8_t(row[i] - ((i >= b ? row[i - b] : 0) + prior[i]) / 2);
            break;
        default:
            for (std::size_t i = 0; i < n; ++i) {
                const int left = i >= b ? row[i - b] : 0, upLeft = i >= b ? prior[i - b] : 0;
                out[i] = std::uint8_t(row[i] - PaethPredictor(left, prior[i], upLeft));
            }
            break;
    }
}

// The filter's output read as signed bytes, summed in absolute value: libpng's measure of
// how well a filtered row will compress.
std::uint64_t SumOfMagnitudes(const std::uint8_t* data, std::size_t n) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += data[i] < 128 ? data[i] : 256 - data[i];
    return sum;
}

// Writes the filter byte and the filtered row at out (1 + n bytes).
void FilterRowInto(int strategy, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
                   std::uint8_t* out, std::vector<std::uint8_t>& scratch) {
    if (strategy != PngEncodeOptions::kAdaptive) {
        out[0] = std::uint8_t(strategy);
        FilterRow(strategy, row, prior, n, out + 1);
        return;
    }
    // Sub, Up and Paeth carry nearly every gain on screen pictures; Average and None
    // seldom win and would cost two more passes.
    scratch.resize(n);
    int best = PngEncodeOptions::kSub;
    FilterRow(best, row, prior, n, out + 1);
    std::uint64_t bestSum = SumOfMagnitudes(out + 1, n);
    for (int f : {PngEncodeOptions::kUp, PngEncodeOptions::kPaeth}) {
        FilterRow(f, row, prior, n, scratch.data());
        const std::uint64_t sum = SumOfMagnitudes(scratch.data(), n);
        if (sum < bestSum) {
            bestSum = sum;
            best = f;
            std::memcpy(out + 1, scratch.data(), n);
        }
    }
    out[0] = std::uint8_t(best);
}

// A buffer that is written whole before it is read: it is never filled with zeros first,
// which would cost as much as the Up filter itself.
struct Bytes {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;

    void Allocate(std::size_t n) {
        if (n > size || !bytes) bytes = std::make_unique_for_overwrite<std::uint8_t[]>(n);
        size = n;
    }
    std::uint8_t* data() const { return bytes.get(); }
    std::uint8_t* end() const { return bytes.get() + size; }
};

struct Band {
    int firstRow = 0, endRow = 0;
    Bytes filtered;    // filter byte + row, for every row of the band
    Bytes compressed;  // raw deflate, ending on a byte boundary
    int level = 0;                         // zlib level
    uLong adler = 1;
    bool ok = false;
};

// Filters the band's rows with one strategy; the row above its first row is read from the
// image itself.
void FilterBandWith(const CImage& image, int strategy, Band& band) {
    const std::size_t n = std::size_t(image.GetWidth()) * kBytesPerPixel;
    band.filtered.Allocate(std::size_t(band.endRow - band.firstRow) * (n + 1));
    std::vector<std::uint8_t> prior(n, 0), row(n), scratch;
    if (band.firstRow > 0) ReadRgbRow(image, band.firstRow - 1, prior.data());
    std::uint8_t* out = band.filtered.data();
    for (int y = band.firstRow; y < band.endRow; ++y, out += n + 1) {
        ReadRgbRow(image, y, row.data());
        FilterRowInto(strategy, row.data(), prior.data(), n, out, scratch);
        std::swap(row, prior);
    }
}

bool LooksLikeScreenContent(const Bytes& filtered) {
    // Counted in a plain loop, which the compiler turns into vector compares.
    std::size_t zeros = 0;
    for (const std::uint8_t* p = filtered.data(); p != filtered.end(); ++p) zeros += *p == 0;
    return double(zeros) >= kScreenZeroShare * double(filtered.size);
}

// Filters the band's rows and sets the level it is deflated at.
void FilterBand(const CImage& image, int strategy, int level, Band& band) {
    band.level = level;
    if (strategy != PngEncodeOptions::kByContent) {
        FilterBandWith(image, strategy, band);
        return;
    }
    FilterBandWith(image, PngEncodeOptions::kUp, band);
    if (LooksLikeScreenContent(band.filtered)) return;
    FilterBandWith(image, PngEncodeOptions::kSub, band);
    band.level = std::min(level, kPhotoLevel);
}

// Deflates the band's filtered bytes. A band that follows another starts from the last
// 32 KiB of that band's input as its dictionary, so the join costs almost nothing in size.
void CompressBand(Band& band, const Band* previous, bool last) {
    band.adler = adler32(1, band.filtered.data(), uInt(band.filtered.size));
    z_stream z{};
    if (deflateInit2(&z, band.level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    if (previous) {
        const std::size_t take = std::min(kWindowBytes, previous->filtered.size);
        deflateSetDictionary(&z, previous->filtered.end() - take, uInt(take));
    }
    band.compressed.Allocate(deflateBound(&z, uLong(band.filtered.size)) + 16);
    z.next_in = band.filtered.data();
    z.avail_in = uInt(band.filtered.size);
    z.next_out = band.compressed.data();
    z.avail_out = uInt(band.compressed.size);
    // A sync flush ends the band on a byte boundary without ending the stream.
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0);
    band.compressed.size -= z.avail_out;
    deflateEnd(&z);
}

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::uint8_t bytes[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16),
                                   std::uint8_t(v >> 8), std::uint8_t(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
              std::size_t size) {
    PutBigEndian32(out, std::uint32_t(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    PutBigEndian32(out, std::uint32_t(crc32(0, out.data() + start, uInt(size + 4))));
}

unsigned ThreadCount(const PngEncodeOptions& options) {
    if (options.threads > 0) return unsigned(options.threads);
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

}  // namespace

bool EncodePng(const CImage& image, std::vector<std::uint8_t>& out,
               const PngEncodeOptions& options) {
    out.clear();
    if (image.IsNull() || (image.GetBPP() != 24 && image.GetBPP() != 32)) return false;
    const int width = image.GetWidth(), height = image.GetHeight();
    const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel + 1;
    // A single IDAT may hold at most 2^31 - 1 bytes; larger pictures are not screen pictures.
    if (rowBytes * std::size_t(height) >= (std::size_t(1) << 31)) return false;

    const std::size_t total = rowBytes * std::size_t(height);
    const unsigned threads = ThreadCount(options);
    std::size_t bands = std::clamp<std::size_t>(total / kMinBandBytes, 1, kMaxBands);
    bands = std::min<std::size_t>(bands, std::size_t(height));
    std::vector<Band> work(bands);
    for (std::size_t i = 0; i < bands; ++i) {
        work[i].firstRow = int(std::size_t(height) * i / bands);
        work[i].endRow = int(std::size_t(height) * (i + 1) / bands);
    }
    const int level = std::clamp(options.level, 1, 9);
    const int filter = std::clamp(int(options.filter), 0, int(PngEncodeOptions::kByContent));

    // Every band is filtered before any is deflated, since each deflate reads the end of
    // the band before it.
    auto runAll = [&](auto&& job) {
        std::vector<std::thread> pool;
        std::atomic<std::size_t> next{0};
        auto worker = [&] {
            for (std::size_t i; (i = next++) < bands;) job(i);
        };
        const unsigned extra = unsigned(std::min<std::size_t>(threads, bands)) - 1;
        // A thread the system will not start (out of processes or of memory for its
        // stack) leaves its share to those that did start, and to this one.
        try {
            pool.reserve(extra);
            for (unsigned t = 0; t < extra; ++t) pool.emplace_back(worker);
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        worker();
        for (std::thread& t : pool) t.join();
    };
    runAll([&](std::size_t i) { FilterBand(image, filter, level, work[i]); });
    runAll([&](std::size_t i) { CompressBand(work[i], i ? &work[i - 1] : nullptr, i + 1 == bands); });

    std::size_t compressedSize = 6;
    uLong adler = 1;
    for (const Band& band : work) {
        if (!band.ok) return false;
        compressedSize += band.compressed.size;
        adler = adler32_combine(adler, band.adler, z_off_t(band.filtered.size));
    }

    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(compressedSize + 64);
    out.assign(kSignature, kSignature + 8);
    std::uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = std::uint8_t(std::uint32_t(width) >> (24 - 8 * i));
        header[4 + i] = std::uint8_t(std::uint32_t(height) >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per channel
    header[9] = 2;  // colour type RGB; compression, filter and interlace methods 0
    PutChunk(out, "IHDR", header, sizeof header);

    // One IDAT, written in place: the zlib header (32 KiB window, no dictionary), the
    // bands, the checksum.
    PutBigEndian32(out, std::uint32_t(compressedSize));
    const std::size_t idatStart = out.size();
    out.insert(out.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});  // 0x7801 % 31 == 0
    for (const Band& band : work)
        out.insert(out.end(), band.compressed.data(), band.compressed.end());
    PutBigEndian32(out, std::uint32_t(adler));
    PutBigEndian32(out,
                   std::uint32_t(crc32(0, out.data() + idatStart, uInt(out.size() - idatStart))));
    PutChunk(out, "IEND", nullptr, 0);
    return true;
}
