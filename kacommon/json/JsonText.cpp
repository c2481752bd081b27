#include "kacommon/json/JsonNode.h"

namespace {

void AppendRaw(const char* pText, std::string& out) {
    if (pText != nullptr) out += pText;
}

// What stands before a node's children (or the whole node when it has none). Only the
// node the text is asked of writes a string value without its quotes.
void Open(const JsonNode* pNode, bool bOutermost, std::string& out) {
    if (pNode->m_nType == JSON_CHILDJSON) {
        out += '{';
    } else if (pNode->m_nType == JSON_ARRAY) {
        out += '[';
    } else if (pNode->m_pChild != nullptr) {  // a member name
        const bool bQuoted = pNode->m_nType == JSON_STRING;
        if (bQuoted) out += '"';
        AppendRaw(pNode->m_szText, out);
        if (bQuoted) out += '"';
        out += ':';
    } else {
        switch (pNode->m_nType) {
            case JSON_STRING:
                if (!bOutermost) out += '"';
                AppendRaw(pNode->m_szText, out);
                if (!bOutermost) out += '"';
                break;
            case JSON_NUMBER:
                AppendRaw(pNode->m_szText, out);
                break;
            case JSON_TRUE:
                out += "true";
                break;
            case JSON_FALSE:
                out += "false";
                break;
            case JSON_NULL:
                out += "null";
                break;
            default:
                break;
        }
    }
}

void Close(const JsonNode* pNode, std::string& out) {
    if (pNode->m_nType == JSON_CHILDJSON) out += '}';
    if (pNode->m_nType == JSON_ARRAY) out += ']';
}

}  // namespace

void JsonAppendText(const JsonNode* pStart, std::string& out) {
    if (pStart == nullptr) return;
    // A walk along the links in document order instead of recursion, so that any depth is
    // printed; the node asked for is written without its following siblings, every node
    // below it with them, separated by commas.
    const JsonNode* pNode = pStart;
    for (;;) {
        Open(pNode, pNode == pStart, out);
        if (pNode->m_pChild != nullptr) {
            pNode = pNode->m_pChild;
            continue;
        }
        for (;;) {
            Close(pNode, out);
            if (pNode == pStart) return;
            if (pNode->m_pNext != nullptr) {
                out += ',';
                pNode = pNode->m_pNext;
                break;
            }
            pNode = pNode->m_pFather;
        }
    }
}
