#include "recognition/JpegEncode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

constexpr int kMaxJpegSide = 65500;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg reports fatal errors by calling this, which must not return.
[[noreturn]] void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void SilentMessage(j_common_ptr) {}

}  // namespace

bool EncodeJpeg(const CImage& image, std::vector<BYTE>& out, int nQuality) {
    out.clear();
    if (image.IsNull()) return false;
    const int nBpp = image.GetBPP();
    const int nWidth = image.GetWidth();
    const int nHeight = image.GetHeight();
    if ((nBpp != 24 && nBpp != 32) || nWidth > kMaxJpegSide || nHeight > kMaxJpegSide) return false;

    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = SilentMessage;
    unsigned char* pBuffer = nullptr;
    unsigned long nSize = 0;
    // Nothing with a destructor lives between here and the jump back.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(pBuffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &pBuffer, &nSize);
    info.image_width = JDIMENSION(nWidth);
    info.image_height = JDIMENSION(nHeight);
    // The pixels are read in place, blue first: libjpeg-turbo converts BGR(X) itself.
    info.input_components = nBpp / 8;
    info.in_color_space = nBpp == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, nQuality, TRUE);
    // TurboJPEG's choice below quality 96: the fast integer DCT, whose loss is invisible
    // next to the quantisation's at these qualities.
    info.dct_method = JDCT_IFAST;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[16];
        JDIMENSION nRows = 0;
        for (; nRows < 16 && info.next_scanline + nRows < info.image_height; ++nRows)
            rows[nRows] =
                const_cast<JSAMPROW>(image.GetPixelAddress(0, int(info.next_scanline + nRows)));
        jpeg_write_scanlines(&info, rows, nRows);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(pBuffer, pBuffer + nSize);
    std::free(pBuffer);
    return true;
}
