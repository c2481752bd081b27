#include "ui/PngDecode.h"

#include <png.h>

#include <cstring>

namespace {

// libpng's simplified reader; releases its state on every path.
class CPngReader {
public:
    CPngReader() {
        std::memset(&m_image, 0, sizeof m_image);
        m_image.version = PNG_IMAGE_VERSION;
    }
    ~CPngReader() { png_image_free(&m_image); }
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;
    png_image& Get() { return m_image; }

private:
    png_image m_image;
};

}  // namespace

bool DecodePng(std::span<const std::uint8_t> data, CImage& image) {
    image.Destroy();
    CPngReader reader;
    png_image& png = reader.Get();
    if (data.empty() || !png_image_begin_read_from_memory(&png, data.data(), data.size()))
        return false;
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    if (png.width > 0x7FFFFFFF || png.height > 0x7FFFFFFF ||
        !image.Create(int(png.width), int(png.height), alpha ? 32 : 24,
                      alpha ? CImage::createAlphaChannel : 0))
        return false;
    // libpng takes the first row in memory and a stride in bytes (for 8-bit channels) that is
    // negative when that row is the bottom one.
    const int pitch = image.GetPitch();
    BYTE* firstInMemory =
        pitch < 0 ? image.GetPixelAddress(0, image.GetHeight() - 1) : image.GetBits();
    if (!png_image_finish_read(&png, nullptr, firstInMemory, pitch, nullptr)) {
        image.Destroy();
        return false;
    }
    return true;
}
