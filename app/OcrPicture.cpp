/*
 * Turns a path into an opaque picture in two steps that share no state: one reads the file's bytes
 * under a size cap, the other checks the dimensions in the header, decodes the pixels and removes
 * transparency. Both empty their output before starting. Both report failure by returning false
 * with a message in strError, which success leaves untouched.
 */
#include "app/OcrPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/WideUtf8.h"
#include "recognition/RecognitionLimits.h"
#include "ui/PngDecode.h"

namespace {

constexpr char kNotAPng[] = "not a PNG picture that can be read";

// A PNG file opens with its signature and then the IHDR chunk: length 13, the type, the
// width and the height as big-endian 32-bit numbers.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// 24 bytes in all, which puts the chunk type at offset 12, the width at 16 and the height at 20.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The width and height the header names; false when the bytes do not start as a PNG file.
bool HeaderSize(std::span<const std::uint8_t> bytes, std::uint32_t& nWidth,
                std::uint32_t& nHeight) {
    // The length test comes first, so neither comparison reads past the end of a short input.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kPngSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    nWidth = BigEndian32(bytes.data() + 16);
    nHeight = BigEndian32(bytes.data() + 20);
    return true;
}

void FlattenOnWhite(CImage& image) {
    if (image.GetBPP() != 32) return;
    for (int y = 0; y < image.GetHeight(); ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
            const int a = p[3];
            // Blends unpremultiplied colour over white: a byte of 100 at alpha 128 becomes (12800
            // + 32385) / 255 = 177. Alpha 0 gives 255 and alpha 255 changes nothing.
            for (int c = 0; c < 3; ++c) p[c] = BYTE((p[c] * a + 255 * (255 - a)) / 255);
            p[3] = 255;
        }
    }
}

// A header can claim up to 4294967295, which would turn negative as an int; pinned to the largest
// int, it still counts as too large.
int ClampToInt(std::uint32_t n) {
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : int(n);
}

}  // namespace

bool ReadOcrPictureFile(const char* pszPath, std::vector<std::uint8_t>& bytes,
                        std::string& strError) {
    bytes.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is then turned down below.
    const int fd = ::open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        strError = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool bOk = false;
    if (::fstat(fd, &info) != 0) {
        strError = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        strError = "not a regular file";
    } else if (std::uint64_t(info.st_size) > g_nOcrPictureMaxBytes) {
        strError = "larger than " + std::to_string(g_nOcrPictureMaxBytes >> 20) + " MiB";
    } else {
        bOk = true;
        std::uint8_t buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A signal that interrupts the read is not an error, so the same read is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                strError = std::strerror(errno);
                bOk = false;
                break;
            }
            if (n == 0) break;
            bytes.insert(bytes.end(), buffer, buffer + n);
            // The file may grow while it is read.
            if (bytes.size() > g_nOcrPictureMaxBytes) {
                strError = "larger than " + std::to_string(g_nOcrPictureMaxBytes >> 20) + " MiB";
                bOk = false;
                break;
            }
        }
    }
    ::close(fd);
    // A failure part way through must not hand back the bytes gathered so far.
    if (!bOk) bytes.clear();
    return bOk;
}

bool DecodeOcrPicture(std::span<const std::uint8_t> bytes, CImage& image, std::string& strError) {
    image.Destroy();
    std::uint32_t nWidth = 0, nHeight = 0;
    if (!HeaderSize(bytes, nWidth, nHeight)) {
        strError = kNotAPng;
        return false;
    }
    // A null result means the size is accepted. The message quotes the header's own numbers, not
    // the clamped ones.
    if (const wchar_t* pszRefusal =
            RecognitionSizeWarning(ClampToInt(nWidth), ClampToInt(nHeight))) {
        strError = platform::WideToUtf8(pszRefusal) + " (" + std::to_string(nWidth) + " x " +
                   std::to_string(nHeight) + ")";
        return false;
    }
    if (!DecodePng(bytes, image)) {
        strError = kNotAPng;
        return false;
    }
    FlattenOnWhite(image);
    return true;
}
