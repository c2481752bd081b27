// The picture reader of tesselshot-ocr on any file's bytes: no fault, and a picture is
// only ever decoded at a size recognition takes. Each input is tried as it is and once more
// with the checksums of its chunks made right, so that changed sizes and pixel data get past
// libpng's checks into the decoding (libpng itself is not instrumented, so coverage alone
// would never lead there).
#include <zlib.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/OcrPicture.h"
#include "recognition/RecognitionLimits.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
    CImage image;
    std::string strError;
    if (!DecodeOcrPicture(bytes, image, strError)) {
        FUZZ_CHECK(!strError.empty() && image.IsNull());
        return;
    }
    FUZZ_CHECK(RecognitionSizeWarning(image.GetWidth(), image.GetHeight()) == nullptr);
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Chunks after the 8-byte signature: length, type, data, CRC over type and data.
void FixChunkChecksums(std::vector<std::uint8_t>& bytes) {
    std::size_t nPos = 8;
    while (nPos + 12 <= bytes.size()) {
        const std::uint32_t nLength = BigEndian32(&bytes[nPos]);
        if (nLength > bytes.size() - nPos - 12) break;
        const std::uint32_t nCrc = std::uint32_t(crc32(0, &bytes[nPos + 4], uInt(nLength + 4)));
        std::uint8_t* pCrc = &bytes[nPos + 8 + nLength];
        for (int i = 0; i < 4; ++i) pCrc[i] = std::uint8_t(nCrc >> (24 - 8 * i));
        nPos += 12 + nLength;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    Check(std::span(pData, nSize));
    std::vector<std::uint8_t> fixed(pData, pData + nSize);
    FixChunkChecksums(fixed);
    Check(fixed);
    return 0;
}
