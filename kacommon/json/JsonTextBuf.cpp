#include <cstdlib>
#include <cstring>

#include "kacommon/json/JsonNode.h"

namespace {

constexpr std::uint32_t kInitialCapacity = 8;
constexpr std::uint32_t kMinimumGrowth = 5;

}  // namespace

JsonTextBuf* JsonTextBufNew() {
    auto* pBuf = static_cast<JsonTextBuf*>(std::malloc(sizeof(JsonTextBuf)));
    if (pBuf == nullptr) return nullptr;
    pBuf->m_pData = static_cast<char*>(std::calloc(kInitialCapacity + 1, 1));
    if (pBuf->m_pData == nullptr) {
        std::free(pBuf);
        return nullptr;
    }
    pBuf->m_nLength = 0;
    pBuf->m_nCapacity = kInitialCapacity;
    return pBuf;
}

bool JsonTextBufAppend(JsonTextBuf* pBuf, char c) {
    if (pBuf->m_nLength == pBuf->m_nCapacity) {
        // Grow in proportion to the size: steps of a fixed few bytes would copy a long
        // string over and over, and a reply holding one string of some megabytes would
        // keep the worker busy for hours.
        const std::uint32_t growth =
            pBuf->m_nCapacity / 2 > kMinimumGrowth ? pBuf->m_nCapacity / 2 : kMinimumGrowth;
        if (pBuf->m_nCapacity > UINT32_MAX - 1 - growth) return false;
        const std::uint32_t nCapacity = pBuf->m_nCapacity + growth;
        auto* pData = static_cast<char*>(std::calloc(std::size_t(nCapacity) + 1, 1));
        if (pData == nullptr) return false;
        std::memcpy(pData, pBuf->m_pData, pBuf->m_nLength);
        std::free(pBuf->m_pData);
        pBuf->m_pData = pData;
        pBuf->m_nCapacity = nCapacity;
    }
    pBuf->m_pData[pBuf->m_nLength++] = c;
    return true;
}

char* JsonTextBufRelease(JsonTextBuf* pBuf) {
    auto* pText = static_cast<char*>(std::malloc(std::size_t(pBuf->m_nLength) + 1));
    if (pText != nullptr) {
        std::memcpy(pText, pBuf->m_pData, pBuf->m_nLength);
        pText[pBuf->m_nLength] = '\0';
    }
    JsonTextBufFree(pBuf);
    return pText;
}

void JsonTextBufFree(JsonTextBuf* pBuf) {
    if (pBuf == nullptr) return;
    std::free(pBuf->m_pData);
    std::free(pBuf);
}
