/*
 * Stores a 32-bit image as an 8-bit RGBA PNG through libpng and reads it back, row by row. Image
 * bytes run blue, green, red, alpha while PNG puts red first, so the writer swaps them by hand and
 * the reader has libpng do it. A libpng error jumps back to the setjmp in the running function,
 * which frees the libpng structs and returns false; the unique_ptr closes the file.
 */
#include "tests/annotation/GoldenPng.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

}  // namespace

bool WriteGoldenPng(const std::string& path, const CImage& image) {
    if (image.IsNull() || image.GetBPP() != 32) return false;
    File file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null if either create call failed, and the short circuit then keeps png_jmpbuf away
    // from a null png.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const int w = image.GetWidth(), h = image.GetHeight();
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        // Asking for the address of each row writes the top row first whatever the sign of the
        // pitch.
        const BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < w; ++x, p += 4) {
            png_byte* q = &row[std::size_t(x) * 4];
            q[0] = p[2];  // red
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ReadGoldenPng(const std::string& path, CImage& image) {
    File file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const bool rgba = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA &&
                      png_get_bit_depth(png, info) == 8;
    const int w = int(png_get_image_width(png, info)), h = int(png_get_image_height(png, info));
    // The format is tested before Create, so a file of another format leaves the image as it was.
    // The negative height asks for top-down rows.
    if (!rgba || !image.Create(w, -h, 32, CImage::createAlphaChannel)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // This must come before the first png_read_row, because libpng applies the swap while it
    // decodes rows.
    png_set_bgr(png);  // back to blue, green, red, alpha
    for (int y = 0; y < h; ++y) png_read_row(png, image.GetPixelAddress(0, y), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
