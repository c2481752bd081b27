// The translation reply mapper on any reply body: no fault.
#include <cstdint>
#include <string>

#include "recognition/KaTranslate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strBody(reinterpret_cast<const char*>(pData), nSize);
    (void)CKaTranslate::TranslationOfReply(strBody);
    return 0;
}
