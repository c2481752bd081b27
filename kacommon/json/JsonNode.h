// The core of the program's JSON reader: a tree of JsonNode records linked by father,
// child and sibling pointers, built by a character-level lexer and a table-driven parser.
// Replies are read as they stand: a string node keeps the characters between the quotes
// exactly, escapes included (JsonDecodeString in JsonEscape.h decodes them for display).
// The document must be an object; a comma just before "]" is accepted.
//
// Nothing here recurses: parsing, freeing and printing walk the tree through its links,
// so a reply nested a million levels deep cannot exhaust the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum JsonNodeType : std::uint32_t {
    JSON_STRING = 0,     // a string value, or the name of an object member (a label)
    JSON_NUMBER = 1,     // text = the number exactly as written
    JSON_CHILDJSON = 2,  // an object; its children are labels, each with one child (the value)
    JSON_ARRAY = 3,      // the elements are its children, in document order
    JSON_TRUE = 4,
    JSON_FALSE = 5,
    JSON_NULL = 6,
};

struct JsonNode {
    JsonNodeType m_nType;
    char* m_szText;  // owned (malloc), NUL-terminated; null for objects, arrays and literals
    JsonNode* m_pNext;
    JsonNode* m_pPrev;
    JsonNode* m_pFather;  // null only for the root
    JsonNode* m_pChild;
    JsonNode* m_pLastChild;
};

// Growable text of the token being read.
struct JsonTextBuf {
    char* m_pData;  // owned, always NUL-terminated
    std::uint32_t m_nLength;
    std::uint32_t m_nCapacity;
};

enum JsonToken : std::uint32_t {
    TOKEN_MORE = 0,  // the input ended (possibly inside a token)
    TOKEN_INVALID = 1,
    TOKEN_TRUE = 2,
    TOKEN_FALSE = 3,
    TOKEN_NULL = 4,
    TOKEN_BEGIN_OBJECT = 5,
    TOKEN_END_OBJECT = 6,
    TOKEN_BEGIN_ARRAY = 7,
    TOKEN_END_ARRAY = 8,
    TOKEN_COLON = 9,
    TOKEN_COMMA = 10,
    TOKEN_STRING = 11,  // text in m_pLexText
    TOKEN_NUMBER = 12,  // text in m_pLexText
    TOKEN_MEMORY = 14,  // the token text could not grow
};

enum JsonResult : std::uint32_t {
    JSON_RESULT_OK = 1,  // given by JsonParseDocument only
    JSON_RESULT_INCOMPLETE = 2,
    JSON_RESULT_COMPLETE = 3,
    JSON_RESULT_MALFORMED = 4,
    JSON_RESULT_MEMORY = 6,
    JSON_RESULT_ILLEGAL_CHARACTER = 7,
    JSON_RESULT_BAD_TREE = 8,
    JSON_RESULT_UNKNOWN = 10,
};

// State of one parse; zero it before the first fragment.
struct JsonParseInfo {
    std::uint32_t m_nState;     // parser state
    std::uint32_t m_nLexState;  // lexer state (survives a token cut by the end of input)
    JsonTextBuf* m_pLexText;    // text of the token being read, or null
    const char* m_pCursor;      // read position; null once the input has ended
    JsonNode* m_pCurrNode;      // the node under construction
    JsonNode* m_pRoot;          // set once the first "{" is read
    std::size_t m_nNodes;       // nodes made so far
    std::size_t m_nMaxNodes;    // a document of more nodes is turned down; 0: no bound
};

// Parses a whole document. *pRoot must be null; it receives the tree built so far in every
// case (free it with JsonFreeTree when the result is not JSON_RESULT_OK). A document of
// more than nMaxNodes nodes (when not 0) gives JSON_RESULT_MEMORY.
JsonResult JsonParseDocument(JsonNode** pRoot, const char* pText, std::size_t nMaxNodes = 0);

// Feeds one piece of text (not null) to the parser.
JsonResult JsonParseFragment(JsonParseInfo& jpi, const char* szBuf);

// Reads the next token from jpi.m_pCursor (the start of buffer when the cursor is null).
JsonToken JsonLexer(const char* buffer, JsonParseInfo& jpi);

// Appends pChild under pParent: under a label or an array any node may go (a string,
// number or literal only without children), under an object only a label. Gives
// JSON_RESULT_OK, or JSON_RESULT_BAD_TREE when the pair is not allowed.
JsonResult JsonInsertChild(JsonNode* pParent, JsonNode* pChild);

// A new node of the given type owning pText (may be null); null when memory runs out.
JsonNode* JsonNewNode(JsonNodeType nType, char* pText);

// Appends the compact text of pNode (null writes nothing) to out; see CJsonValue::ToString.
void JsonAppendText(const JsonNode* pNode, std::string& out);

// Frees the whole tree under *pRoot without recursion and sets *pRoot to null.
void JsonFreeTree(JsonNode** pRoot);

// Token texts.
JsonTextBuf* JsonTextBufNew();
bool JsonTextBufAppend(JsonTextBuf* pBuf, char c);
// Hands out the text as a block of exactly length + 1 bytes and frees the buffer.
char* JsonTextBufRelease(JsonTextBuf* pBuf);
void JsonTextBufFree(JsonTextBuf* pBuf);
