/*
 * Gives shared access to a parsed tree through handles that pair a node pointer with a token. The
 * token's use count tells how many handles refer into the tree. A successful lookup passes the
 * token on with the new node, while a miss gives a default handle with a token of its own. The
 * tree is freed when a handle with a node gives up the last use of its token.
 */
#include "kacommon/json/JsonValue.h"

#include <cstring>

#include "kacommon/json/JsonEscape.h"

namespace {

thread_local std::uint64_t t_nLinksWalked = 0;

}  // namespace

std::uint64_t CJsonValue::LinksWalked() {
    return t_nLinksWalked;
}

CJsonValue::CJsonValue() : m_token(std::make_shared<int>(0)) {}

CJsonValue::CJsonValue(JsonNode* pNode, std::shared_ptr<int> token)
    : m_pNode(pNode), m_token(std::move(token)) {}

CJsonValue::~CJsonValue() {
    Release();
}

CJsonValue::CJsonValue(const CJsonValue& other) = default;

CJsonValue& CJsonValue::operator=(const CJsonValue& other) {
    // Without this check Release would clear the very node that is to be copied. A different
    // handle into the same tree keeps the count at 2 or more, so Release leaves that tree
    // standing.
    if (this == &other) return *this;
    // Letting go of the old tree first: this handle may be the last one into it.
    Release();
    m_pNode = other.m_pNode;
    m_token = other.m_token;
    return *this;
}

void CJsonValue::Release() {
    if (m_pNode != nullptr && m_token.use_count() == 1) {
        // The handle may sit on any node, so the walk climbs to the root; freeing from m_pNode
        // would leave the rest allocated.
        JsonNode* pRoot = m_pNode;
        while (pRoot->m_pFather != nullptr) pRoot = pRoot->m_pFather;
        JsonFreeTree(&pRoot);
    }
    m_pNode = nullptr;
    m_token.reset();
}

bool CJsonValue::Parse(const char* text, std::size_t nMaxNodes) {
    // A handle holds one tree at a time; a fresh token keeps the new tree's count apart
    // from handles that may still refer into an older one.
    Release();
    m_token = std::make_shared<int>(0);
    if (text == nullptr) return false;
    JsonNode* pRoot = nullptr;
    if (JsonParseDocument(&pRoot, text, nMaxNodes) != JSON_RESULT_OK) {
        // Frees whatever the parser had built before it failed; a null root is accepted.
        JsonFreeTree(&pRoot);
        return false;
    }
    m_pNode = pRoot;
    return true;
}

CJsonValue CJsonValue::operator[](const char* key) const {
    if (key != nullptr && m_pNode != nullptr && m_pNode->m_nType == JSON_CHILDJSON) {
        for (JsonNode* pLabel = m_pNode->m_pChild; pLabel != nullptr;
             pLabel = pLabel->m_pNext, ++t_nLinksWalked) {
            // The continue still runs the loop's step, so a match on the third member has counted
            // two links.
            if (pLabel->m_szText == nullptr || std::strcmp(pLabel->m_szText, key) != 0) continue;
            // A label without a value ends the search, even if the same name comes again later.
            if (pLabel->m_pChild == nullptr) break;
            return CJsonValue(pLabel->m_pChild, m_token);
        }
    }
    return CJsonValue();
}

CJsonValue CJsonValue::operator[](int index) const {
    if (index >= 0 && m_pNode != nullptr && m_pNode->m_nType == JSON_ARRAY) {
        JsonNode* pChild = m_pNode->m_pChild;
        // An index past the end runs pChild to null: with three elements, index 3 takes three
        // steps and finds none.
        for (int i = 0; pChild != nullptr && i < index; ++i, ++t_nLinksWalked)
            pChild = pChild->m_pNext;
        if (pChild != nullptr) return CJsonValue(pChild, m_token);
    }
    return CJsonValue();
}

CJsonValue CJsonValue::FirstElement() const {
    if (m_pNode != nullptr && m_pNode->m_nType == JSON_ARRAY && m_pNode->m_pChild != nullptr)
        return CJsonValue(m_pNode->m_pChild, m_token);
    return CJsonValue();
}

CJsonValue CJsonValue::NextElement() const {
    // Member labels have siblings too; the check of the father's type keeps them from being taken
    // for elements.
    if (m_pNode != nullptr && m_pNode->m_pNext != nullptr && m_pNode->m_pFather != nullptr &&
        m_pNode->m_pFather->m_nType == JSON_ARRAY) {
        ++t_nLinksWalked;
        return CJsonValue(m_pNode->m_pNext, m_token);
    }
    return CJsonValue();
}

std::string CJsonValue::ToString() const {
    std::string out;
    JsonAppendText(m_pNode, out);
    return out;
}

std::string CJsonValue::DecodedString() const {
    // A string with a child is a member name, which ToString writes together with its value.
    if (m_pNode != nullptr && m_pNode->m_nType == JSON_STRING && m_pNode->m_pChild == nullptr)
        return JsonDecodeString(m_pNode->m_szText != nullptr ? m_pNode->m_szText : "");
    return ToString();
}

int CJsonValue::GetCount() const {
    if (m_pNode == nullptr) return 0;
    int nCount = 0;
    for (const JsonNode* pChild = m_pNode->m_pChild; pChild != nullptr;
         pChild = pChild->m_pNext, ++t_nLinksWalked)
        ++nCount;
    return nCount;
}
