// The picture reader of tesselshot-ocr on any file's bytes: no fault, and a picture is
// only ever decoded at a size recognition takes.
#include <cstdint>
#include <span>
#include <string>

#include "app/OcrPicture.h"
#include "recognition/RecognitionLimits.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    CImage image;
    std::string strError;
    if (!DecodeOcrPicture(std::span(pData, nSize), image, strError)) {
        FUZZ_CHECK(!strError.empty() && image.IsNull());
        return 0;
    }
    FUZZ_CHECK(RecognitionSizeWarning(image.GetWidth(), image.GetHeight()) == nullptr);
    return 0;
}
