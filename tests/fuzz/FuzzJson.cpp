// The JSON reader: any text is parsed or turned down without a fault or a leak; a document
// that parses prints as compact text that parses again to the same text, and its arrays are
// walked element by element as far as they are counted.
#include <cstdint>
#include <string>

#include "kacommon/json/JsonValue.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

void WalkArrays(const JsonNode* pNode, const CJsonValue& handle, int nDepth) {
    if (nDepth > 64 || pNode == nullptr) return;
    int nWalked = 0;
    for (CJsonValue e = handle.FirstElement(); !e.IsNull(); e = e.NextElement()) {
        ++nWalked;
        if (nWalked <= 4) WalkArrays(e.GetNode(), e, nDepth + 1);
    }
    if (pNode->m_nType == JSON_ARRAY) FUZZ_CHECK(nWalked == handle.GetCount());
    if (pNode->m_nType == JSON_CHILDJSON && pNode->m_pChild != nullptr && pNode->m_pChild->m_szText)
        WalkArrays(pNode->m_pChild->m_pChild, handle[pNode->m_pChild->m_szText], nDepth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    CJsonValue document;
    const bool bParsed = document.Parse(strText.c_str());
    CJsonValue bounded;
    const bool bBounded = bounded.Parse(strText.c_str(), 16);
    FUZZ_CHECK(!bBounded || bParsed);
    if (!bParsed) return 0;
    const std::string strPrinted = document.ToString();
    CJsonValue again;
    FUZZ_CHECK(again.Parse(strPrinted.c_str()));
    FUZZ_CHECK(again.ToString() == strPrinted);
    WalkArrays(document.GetNode(), document, 0);
    (void)document.DecodedString();
    return 0;
}
