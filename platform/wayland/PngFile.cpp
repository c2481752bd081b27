// Implements PngFile.h with libpng's simplified reading interface.
#include "platform/wayland/PngFile.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace platform::wayland {

std::unique_ptr<CDib> ReadPngFile(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
    // Set after the header is read, since that step fills in the file's own format; libpng then
    // converts to BGRA.
    image.format = PNG_FORMAT_BGRA;
    // Keeps four bytes per pixel within an int: at most 536870911 pixels a side.
    const auto maxSide = png_uint_32(std::numeric_limits<int>::max() / 4);
    std::unique_ptr<CDib> dib;
    if (image.width > 0 && image.height > 0 && image.width <= maxSide && image.height <= maxSide)
        dib = CDib::CreateUninitialised(int(image.width), int(image.height));
    if (!dib || !png_image_finish_read(&image, nullptr, dib->Bits(), png_int_32(dib->Pitch()),
                                       nullptr)) {
        // Needed when no picture was made, because the finishing read that would release libpng's
        // state never ran.
        png_image_free(&image);
        return nullptr;
    }
    for (int y = 0; y < dib->Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dib->Row(y));
        // Sets the top byte, alpha on a little-endian machine: 0x80112233 becomes 0xFF112233.
        for (int x = 0; x < dib->Width(); ++x) row[x] |= 0xFF000000u;
    }
    return dib;
}

}  // namespace platform::wayland
