// CJsonValue: a handle on one node of a parsed JSON document. Handles share ownership of
// the whole tree; the tree is freed when the last handle that refers into it goes, so a
// lookup result may outlive the document handle. Failed lookups never fail loudly: they
// give a handle with no node, whose text is empty and whose count is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kacommon/json/JsonNode.h"

class CJsonValue {
public:
    CJsonValue();
    ~CJsonValue();
    CJsonValue(const CJsonValue& other);
    CJsonValue& operator=(const CJsonValue& other);

    // Parses text (a whole document; the top level must be an object). True with the
    // handle on the root; false with no node and nothing left allocated. nMaxNodes, when
    // not 0, turns down a document of more nodes (every value, member name and container
    // is one) before it is built further.
    bool Parse(const char* text, std::size_t nMaxNodes = 0);

    // The first member named key (compared byte for byte, escapes not decoded).
    CJsonValue operator[](const char* key) const;
    // The index-th element of an array, from 0. Walks from the first element: to visit
    // every element use FirstElement and NextElement, one step each.
    CJsonValue operator[](int index) const;
    // The first element of an array; no node for an empty array or any other node.
    CJsonValue FirstElement() const;
    // The element after this one in its array; no node after the last, or when this node
    // is not an array element.
    CJsonValue NextElement() const;

    // The node as text: a string value alone is its raw text without quotes (escapes kept);
    // a number its digits; true/false/null their words; an object or array compact JSON;
    // no node, "".
    std::string ToString() const;
    // For text shown to the user: a string value with its escapes decoded (UTF-8, \uXXXX
    // with surrogate pairs; a lone surrogate becomes U+FFFD). Any other node: ToString().
    std::string DecodedString() const;

    // Number of children of the node (members of an object, elements of an array); 0
    // without a node.
    int GetCount() const;

    // Sibling links followed by the lookups and counts of this thread so far: the work
    // they did, for tests that check a reader visits each element once.
    static std::uint64_t LinksWalked();

    JsonNode* GetNode() const { return m_pNode; }
    bool IsNull() const { return m_pNode == nullptr; }

private:
    CJsonValue(JsonNode* pNode, std::shared_ptr<int> token);
    // Frees the tree when this handle is the last one referring into it.
    void Release();

    JsonNode* m_pNode = nullptr;
    std::shared_ptr<int> m_token;  // one count shared by every handle into the same tree
};
