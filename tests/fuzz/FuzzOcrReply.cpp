// The recognition reply mapper on any reply text, in both reply shapes: no fault, never
// more lines than the bound, every box inside the picture.
#include <cstdint>
#include <string>

#include "recognition/OcrRequest.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

constexpr SIZE kPicture{200, 100};

bool Inside(long long nStart, long long nLength, int nLimit) {
    return nStart >= 0 && nStart <= nLimit && nStart + nLength >= 0 && nStart + nLength <= nLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strReply(reinterpret_cast<const char*>(pData), nSize);
    CJsonValue document;
    if (!document.Parse(strReply.c_str(), g_nOcrMaxReplyNodes)) return 0;
    for (const bool bPages : {true, false}) {
        RecognisedLines lines;
        std::wstring strStatus;
        if (!ParseOcrResult(document, bPages, kPicture, lines, strStatus)) {
            FUZZ_CHECK(lines.empty() && !strStatus.empty());
            continue;
        }
        FUZZ_CHECK(lines.size() <= g_nOcrMaxLines);
        for (const RecognisedLine& line : lines) {
            FUZZ_CHECK(Inside(line.nLeft, line.nWidth, kPicture.cx));
            FUZZ_CHECK(Inside(line.nTop, line.nHeight, kPicture.cy));
        }
    }
    return 0;
}
