/*
 * Builds the JsonNode tree from the lexer's tokens with a state machine. Run calls Act until the
 * text is used up or a result ends the parse; each call reads at most one token and answers with
 * the next state or a result. New nodes go under m_pCurrNode: opening an object or array or
 * reading a name moves it down, and Close moves it back up through the father links, which stand
 * in for a stack. State, current node and root live in the caller's JsonParseInfo, so a further
 * fragment resumes where the last one stopped.
 */
#include <cassert>
#include <cstdlib>

#include "kacommon/json/JsonNode.h"

namespace {

// Parser states; the numbers are those of the state table the reader was designed from.
enum ParseState : std::uint32_t {
    // Zero, so that a zeroed JsonParseInfo starts here.
    PARSE_BEFORE_DOCUMENT = 0,
    PARSE_OBJECT_OPENED = 1,  // "{" read: make the object
    PARSE_FIRST_MEMBER = 2,
    PARSE_AFTER_VALUE = 3,
    PARSE_AFTER_COMMA = 4,
    PARSE_AFTER_NAME = 5,
    PARSE_VALUE = 6,
    PARSE_ARRAY_OPENED = 7,  // "[" read: make the array
    PARSE_ELEMENT = 8,
    PARSE_AFTER_ELEMENT = 9,
    PARSE_ROOT_CLOSED = 99,
};

// Either the next state or a result that ends the parse.
struct Step {
    bool bDone;
    // The two enums overlap (3 is PARSE_AFTER_VALUE as well as JSON_RESULT_COMPLETE), so it takes
    // bDone to tell which one this holds.
    std::uint32_t nValue;
};
constexpr Step Go(ParseState state) {
    return {false, state};
}
constexpr Step Stop(JsonResult result) {
    return {true, result};
}

JsonNodeType ScalarType(JsonToken token) {
    switch (token) {
        case TOKEN_TRUE:
            return JSON_TRUE;
        case TOKEN_FALSE:
            return JSON_FALSE;
        case TOKEN_NULL:
            return JSON_NULL;
        case TOKEN_STRING:
            return JSON_STRING;
        // Any other token would pass as a number too, so callers test with IsScalarToken first.
        default:
            return JSON_NUMBER;
    }
}

bool IsScalarToken(JsonToken token) {
    return token == TOKEN_TRUE || token == TOKEN_FALSE || token == TOKEN_NULL ||
           token == TOKEN_STRING || token == TOKEN_NUMBER;
}

class CParser {
public:
    explicit CParser(JsonParseInfo& jpi) : m_jpi(jpi) {}

    JsonResult Run(const char* szBuf) {
        m_jpi.m_pCursor = szBuf;
        // The cursor has to be tested before each step: the lexer sets it to null at the end of
        // the text, and JsonLexer needs a pointer that is not null. The loop can also end before a
        // state has acted: after a piece ending in "{" the object is made when the next piece
        // comes.
        while (m_jpi.m_pCursor != nullptr && *m_jpi.m_pCursor != '\0') {
            const Step step = Act();
            // A result leaves m_nState as it was, so after JSON_RESULT_INCOMPLETE the next
            // fragment repeats the same state and the lexer finishes the cut token.
            if (step.bDone) return static_cast<JsonResult>(step.nValue);
            m_jpi.m_nState = step.nValue;
        }
        // "{}" with nothing after it ends here as complete, empty text as incomplete.
        return m_jpi.m_nState == PARSE_ROOT_CLOSED ? JSON_RESULT_COMPLETE : JSON_RESULT_INCOMPLETE;
    }

private:
    JsonToken Lex() { return JsonLexer(m_jpi.m_pCursor, m_jpi); }
    // A keyword cut short, such as "tr", shows in the lexer state alone, as no text is kept for
    // it.
    bool LexerInsideToken() const { return m_jpi.m_nLexState != 0 || m_jpi.m_pLexText != nullptr; }
    JsonNode* Current() const { return m_jpi.m_pCurrNode; }

    // Inserts a new node under the current one, or makes it the root when there is none
    // (only an object or an array may be the root). A node that finds no place is freed.
    JsonResult Attach(JsonNode* pNode) {
        if (pNode == nullptr) return JSON_RESULT_MEMORY;
        // Labels count as well: {"a":1} makes three nodes, so a bound of 3 lets it pass and a
        // bound of 2 gives JSON_RESULT_MEMORY at the number. Without a bound nothing is counted.
        if (m_jpi.m_nMaxNodes != 0 && ++m_jpi.m_nNodes > m_jpi.m_nMaxNodes) {
            JsonFreeTree(&pNode);
            return JSON_RESULT_MEMORY;
        }
        if (Current() == nullptr && m_jpi.m_pRoot == nullptr && pNode->m_nType >= JSON_CHILDJSON &&
            pNode->m_nType <= JSON_ARRAY) {
            m_jpi.m_pRoot = pNode;
            return JSON_RESULT_OK;
        }
        if (Current() == nullptr || JsonInsertChild(Current(), pNode) != JSON_RESULT_OK) {
            JsonFreeTree(&pNode);
            return JSON_RESULT_UNKNOWN;
        }
        return JSON_RESULT_OK;
    }

    // The token text (string or number) as a node's own text.
    char* TakeTokenText() {
        char* pText = JsonTextBufRelease(m_jpi.m_pLexText);
        // The buffer no longer exists after the release, and the lexer expects null here when the
        // next string or number starts.
        m_jpi.m_pLexText = nullptr;
        return pText;
    }

    Step OpenContainer(JsonNodeType nType, ParseState next) {
        JsonNode* pNode = JsonNewNode(nType, nullptr);
        const JsonResult attached = Attach(pNode);
        // On failure Attach has already freed pNode, so it must not be touched; m_pCurrNode still
        // has its old value.
        if (attached != JSON_RESULT_OK) return Stop(attached);
        m_jpi.m_pCurrNode = pNode;
        return Go(next);
    }

    // A string token as the name of a member of the current object.
    Step AddLabel() {
        assert(Current()->m_nType == JSON_CHILDJSON &&
               "jpi.m_pCurrNode->m_nType == JSON_CHILDJSON");
        char* pText = TakeTokenText();
        if (pText == nullptr) return Stop(JSON_RESULT_MEMORY);
        JsonNode* pLabel = JsonNewNode(JSON_STRING, pText);
        // The text belongs to the node once there is one; without a node it has to be freed here.
        // Attach then turns the null node into JSON_RESULT_MEMORY.
        if (pLabel == nullptr) std::free(pText);
        const JsonResult attached = Attach(pLabel);
        if (attached != JSON_RESULT_OK) return Stop(attached);
        m_jpi.m_pCurrNode = pLabel;
        return Go(PARSE_AFTER_NAME);
    }

    JsonResult AddScalar(JsonToken token) {
        char* pText = nullptr;
        if (token == TOKEN_STRING || token == TOKEN_NUMBER) {
            pText = TakeTokenText();
            if (pText == nullptr) return JSON_RESULT_MEMORY;
        }
        JsonNode* pNode = JsonNewNode(ScalarType(token), pText);
        if (pNode == nullptr) std::free(pText);
        return Attach(pNode);
    }

    // "}" or "]" closes the current object or array.
    Step Close() {
        // In {"a":[1]} the "]" finds the label "a" as father and goes two levels up, to the
        // object; the "}" then finds no father, which marks the root.
        JsonNode* pFather = Current()->m_pFather;
        if (pFather == nullptr) return Go(PARSE_ROOT_CLOSED);
        if (pFather->m_nType == JSON_STRING) {
            m_jpi.m_pCurrNode = pFather->m_pFather;
            if (Current() == nullptr || Current()->m_nType != JSON_CHILDJSON)
                return Stop(JSON_RESULT_BAD_TREE);
            return Go(PARSE_AFTER_VALUE);
        }
        if (pFather->m_nType == JSON_ARRAY) {
            m_jpi.m_pCurrNode = pFather;
            return Go(PARSE_AFTER_ELEMENT);
        }
        return Stop(JSON_RESULT_BAD_TREE);
    }

    Step Act() {
        switch (m_jpi.m_nState) {
            case PARSE_BEFORE_DOCUMENT:
                // An array or a scalar at the top is turned down here, so the root is an object.
                return Lex() == TOKEN_BEGIN_OBJECT ? Go(PARSE_OBJECT_OPENED)
                                                   : Stop(JSON_RESULT_MALFORMED);
            // No token is read in this step: the "{" was consumed by the step before, whether for
            // the root, a member's value or an array element, and m_pCurrNode decides where the
            // object goes.
            case PARSE_OBJECT_OPENED:
                return OpenContainer(JSON_CHILDJSON, PARSE_FIRST_MEMBER);
            // "}" is accepted here but not after a comma, so {} parses while {"a":1,} is
            // malformed.
            case PARSE_FIRST_MEMBER:
                switch (Lex()) {
                    case TOKEN_STRING:
                        return AddLabel();
                    case TOKEN_END_OBJECT:
                        return Close();
                    case TOKEN_MORE:
                        return Stop(JSON_RESULT_INCOMPLETE);
                    default:
                        return Stop(JSON_RESULT_MALFORMED);
                }
            case PARSE_AFTER_VALUE:
                assert(Current()->m_nType == JSON_CHILDJSON &&
                       "jpi.m_pCurrNode->m_nType == JSON_CHILDJSON");
                switch (Lex()) {
                    case TOKEN_COMMA:
                        return Go(PARSE_AFTER_COMMA);
                    case TOKEN_END_OBJECT:
                        return Close();
                    case TOKEN_MORE:
                        return Stop(JSON_RESULT_INCOMPLETE);
                    default:
                        return Stop(JSON_RESULT_MALFORMED);
                }
            case PARSE_AFTER_COMMA:
                switch (Lex()) {
                    case TOKEN_STRING:
                        return AddLabel();
                    // A token the lexer refuses has its own result here: {"a":1,# gives
                    // JSON_RESULT_ILLEGAL_CHARACTER, not JSON_RESULT_MALFORMED.
                    case TOKEN_INVALID:
                        return Stop(JSON_RESULT_ILLEGAL_CHARACTER);
                    case TOKEN_MORE:
                        return Stop(JSON_RESULT_INCOMPLETE);
                    default:
                        return Stop(JSON_RESULT_MALFORMED);
                }
            case PARSE_AFTER_NAME:
                switch (Lex()) {
                    case TOKEN_COLON:
                        return Go(PARSE_VALUE);
                    case TOKEN_MORE:
                        return Stop(JSON_RESULT_INCOMPLETE);
                    default:
                        return Stop(JSON_RESULT_MALFORMED);
                }
            case PARSE_VALUE:
                return ActOnValue();
            case PARSE_ARRAY_OPENED:
                return OpenContainer(JSON_ARRAY, PARSE_ELEMENT);
            case PARSE_ELEMENT:
                return ActOnElement();
            case PARSE_AFTER_ELEMENT:
                assert(Current()->m_nType == JSON_ARRAY &&
                       "jpi.m_pCurrNode->m_nType == JSON_ARRAY");
                switch (Lex()) {
                    case TOKEN_COMMA:
                        return Go(PARSE_ELEMENT);
                    case TOKEN_END_ARRAY:
                        return Close();
                    case TOKEN_MORE:
                        return Stop(JSON_RESULT_INCOMPLETE);
                    default:
                        return Stop(JSON_RESULT_MALFORMED);
                }
            case PARSE_ROOT_CLOSED:
                switch (Lex()) {
                    case TOKEN_MORE:
                        // Only whitespace may follow the root: a token the end of the text
                        // cut off ("{}-", "{} 12") is text after it all the same.
                        return Stop(LexerInsideToken() ? JSON_RESULT_MALFORMED
                                                       : JSON_RESULT_COMPLETE);
                    case TOKEN_MEMORY:
                        return Stop(JSON_RESULT_MEMORY);
                    default:
                        return Stop(JSON_RESULT_MALFORMED);
                }
            default:
                return Stop(JSON_RESULT_UNKNOWN);
        }
    }

    Step ActOnValue() {
        assert(Current()->m_nType == JSON_STRING && "jpi.m_pCurrNode->m_nType == JSON_STRING");
        const JsonToken token = Lex();
        if (IsScalarToken(token)) {
            const JsonResult added = AddScalar(token);
            if (added != JSON_RESULT_OK) return Stop(added);
            // Current() is still the label, because a scalar does not become the current node; the
            // label's father is the object that goes on with "," or "}".
            m_jpi.m_pCurrNode = Current()->m_pFather;
            return Go(PARSE_AFTER_VALUE);
        }
        switch (token) {
            case TOKEN_BEGIN_OBJECT:
                return Go(PARSE_OBJECT_OPENED);
            case TOKEN_BEGIN_ARRAY:
                return Go(PARSE_ARRAY_OPENED);
            case TOKEN_MORE:
                return Stop(JSON_RESULT_INCOMPLETE);
            case TOKEN_INVALID:
                return Stop(JSON_RESULT_ILLEGAL_CHARACTER);
            case TOKEN_MEMORY:
                return Stop(JSON_RESULT_MEMORY);
            default:
                return Stop(JSON_RESULT_MALFORMED);
        }
    }

    Step ActOnElement() {
        assert(Current()->m_nType == JSON_ARRAY && "jpi.m_pCurrNode->m_nType == JSON_ARRAY");
        const JsonToken token = Lex();
        if (IsScalarToken(token)) {
            const JsonResult added = AddScalar(token);
            // The array stays the current node, ready for its next element.
            return added != JSON_RESULT_OK ? Stop(added) : Go(PARSE_AFTER_ELEMENT);
        }
        switch (token) {
            case TOKEN_BEGIN_OBJECT:
                return Go(PARSE_OBJECT_OPENED);
            case TOKEN_BEGIN_ARRAY:
                return Go(PARSE_ARRAY_OPENED);
            // This state serves after "[" and after a comma alike, so [] and [1,] both close here,
            // while [,] is malformed.
            case TOKEN_END_ARRAY:
                return Close();
            case TOKEN_MORE:
                return Stop(JSON_RESULT_INCOMPLETE);
            case TOKEN_INVALID:
                return Stop(JSON_RESULT_ILLEGAL_CHARACTER);
            default:
                return Stop(JSON_RESULT_MALFORMED);
        }
    }

    JsonParseInfo& m_jpi;
};

}  // namespace

JsonResult JsonParseFragment(JsonParseInfo& jpi, const char* szBuf) {
    assert(szBuf != nullptr && "szBuf != NULL");
    return CParser(jpi).Run(szBuf);
}

JsonResult JsonParseDocument(JsonNode** pRoot, const char* pText, std::size_t nMaxNodes) {
    assert(pText != nullptr && "pText != NULL");
    assert(*pRoot == nullptr && "pRoot == NULL");
    JsonParseInfo jpi{};
    jpi.m_nMaxNodes = nMaxNodes;
    const JsonResult result = JsonParseFragment(jpi, pText);
    *pRoot = jpi.m_pRoot;
    // The whole text has been fed: a token still being read can never complete.
    JsonTextBufFree(jpi.m_pLexText);
    // JSON_RESULT_COMPLETE becomes JSON_RESULT_OK for the caller; text that stops early, such as
    // {"a":1 without its brace, stays JSON_RESULT_INCOMPLETE.
    if (result == JSON_RESULT_OK || result == JSON_RESULT_COMPLETE) return JSON_RESULT_OK;
    return result;
}
