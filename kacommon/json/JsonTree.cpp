/*
 * Builds and frees the linked tree that holds a JSON document. A member is a string node under its
 * object, and its value hangs as a child under that string. Nodes and their text are heap blocks
 * that belong to the tree they are linked into, so freeing a node frees its text as well.
 */
#include <cassert>
#include <cstdlib>

#include "kacommon/json/JsonNode.h"

namespace {

bool IsScalar(JsonNodeType nType) {
    return nType != JSON_CHILDJSON && nType != JSON_ARRAY;
}

// A string that already has a child is a label, so it is refused as an array element or as another
// label's value.
bool MayGoUnder(const JsonNode* pParent, const JsonNode* pChild) {
    switch (pParent->m_nType) {
        case JSON_STRING:  // a label
        case JSON_ARRAY:
            return !IsScalar(pChild->m_nType) || pChild->m_pChild == nullptr;
        case JSON_CHILDJSON:
            return pChild->m_nType == JSON_STRING;
        default:
            return false;
    }
}

}  // namespace

// pText must be null or come from malloc, since JsonFreeTree frees it; when this returns null, the
// text still belongs to the caller.
JsonNode* JsonNewNode(JsonNodeType nType, char* pText) {
    auto* pNode = static_cast<JsonNode*>(std::calloc(1, sizeof(JsonNode)));
    if (pNode == nullptr) return nullptr;
    pNode->m_nType = nType;
    pNode->m_szText = pText;
    return pNode;
}

// On JSON_RESULT_BAD_TREE nothing has been linked and the child stays with the caller.
JsonResult JsonInsertChild(JsonNode* pParent, JsonNode* pChild) {
    assert(pParent != nullptr && "pParent != NULL");
    assert(pChild != nullptr && "pChild != NULL");
    assert(pParent != pChild && "pParent != pChild");
    if (!MayGoUnder(pParent, pChild)) return JSON_RESULT_BAD_TREE;
    pChild->m_pFather = pParent;
    pChild->m_pNext = nullptr;
    pChild->m_pPrev = pParent->m_pLastChild;
    if (pParent->m_pLastChild != nullptr) {
        pParent->m_pLastChild->m_pNext = pChild;
    } else {
        pParent->m_pChild = pChild;
    }
    pParent->m_pLastChild = pChild;
    return JSON_RESULT_OK;
}

void JsonFreeTree(JsonNode** pRoot) {
    JsonNode* pNode = *pRoot;
    *pRoot = nullptr;
    if (pNode == nullptr) return;
    // Given a subtree, the walk ends where it leaves it.
    JsonNode* const pStop = pNode->m_pFather;
    // Down to a leaf, free it, back to its father: every step either descends or frees, so
    // the walk is linear and needs no stack however deep the tree is.
    while (pNode != pStop) {
        if (pNode->m_pChild != nullptr) {
            pNode = pNode->m_pChild;
            continue;
        }
        JsonNode* pFather = pNode->m_pFather;
        // Unlinking moves the father's m_pChild on to the next sibling. For [1,2] the walk frees
        // 1, returns to the array, goes down to 2, and then finds the array a leaf.
        if (pNode->m_pPrev != nullptr) pNode->m_pPrev->m_pNext = pNode->m_pNext;
        if (pNode->m_pNext != nullptr) pNode->m_pNext->m_pPrev = pNode->m_pPrev;
        if (pFather != nullptr) {
            if (pFather->m_pChild == pNode) pFather->m_pChild = pNode->m_pNext;
            if (pFather->m_pLastChild == pNode) pFather->m_pLastChild = pNode->m_pPrev;
        }
        std::free(pNode->m_szText);
        std::free(pNode);
        pNode = pFather;
    }
}
