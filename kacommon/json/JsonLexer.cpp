/*
 * Cuts JSON text into tokens, one character at a time, with a state machine. JsonLexer wraps the
 * caller's JsonParseInfo in a short-lived CLexer, whose Next calls Step until a token is complete
 * or the terminating NUL is met. What must last between calls (cursor, state, token text) lives in
 * the JsonParseInfo, so a string, number or keyword may be split over two pieces of input. A
 * finished string or number leaves its text in m_pLexText, and the caller must take it over before
 * the next such token begins.
 */
#include <cassert>

#include "kacommon/json/JsonNode.h"

namespace {

// Where the lexer stands inside a token; kept in JsonParseInfo::m_nLexState so that a
// token cut off by the end of the input can be continued by the next piece.
enum LexState : std::uint32_t {
    // Zero, so that a zeroed JsonParseInfo starts between tokens; the parser also compares the
    // stored state with 0.
    LEX_START = 0,
    LEX_STRING,
    LEX_ESCAPE,
    // These four must stay consecutive and in this order: Step moves from one to the next by
    // adding 1.
    LEX_UNICODE_1,
    LEX_UNICODE_2,
    LEX_UNICODE_3,
    LEX_UNICODE_4,
    LEX_AFTER_MINUS,
    LEX_LEADING_ZERO,
    LEX_INTEGER,
    LEX_POINT,
    LEX_FRACTION,
    LEX_EXPONENT,
    LEX_EXPONENT_SIGN,
    LEX_EXPONENT_DIGITS,
    LEX_T_R,  // "t" read, "r" expected
    LEX_T_U,
    LEX_T_E,
    LEX_F_A,
    LEX_F_L,
    LEX_F_S,
    LEX_F_E,
    LEX_N_U,
    LEX_N_L,
    LEX_N_L2,
};

bool IsWhitespace(unsigned char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsEscapeLetter(unsigned char c) {
    return c == '"' || c == '/' || c == '\\' || c == 'b' || c == 'f' || c == 'n' || c == 'r' ||
           c == 't';
}
// A number ends before one of these (not consumed) or at whitespace (consumed).
bool EndsNumberUnconsumed(unsigned char c) {
    return c == ',' || c == ']' || c == '}';
}

// One letter of true, false or null: the state after it, or the token once complete.
struct KeywordStep {
    LexState state;
    char letter;
    LexState next;  // LEX_START when the word is complete
    JsonToken token;
};
// After the "n", the word null runs through LEX_N_U, LEX_N_L and LEX_N_L2 and ends in LEX_START
// with TOKEN_NULL; its letters are not stored as text.
constexpr KeywordStep kKeywordSteps[] = {
    {LEX_T_R, 'r', LEX_T_U, TOKEN_MORE},    {LEX_T_U, 'u', LEX_T_E, TOKEN_MORE},
    {LEX_T_E, 'e', LEX_START, TOKEN_TRUE},  {LEX_F_A, 'a', LEX_F_L, TOKEN_MORE},
    {LEX_F_L, 'l', LEX_F_S, TOKEN_MORE},    {LEX_F_S, 's', LEX_F_E, TOKEN_MORE},
    {LEX_F_E, 'e', LEX_START, TOKEN_FALSE}, {LEX_N_U, 'u', LEX_N_L, TOKEN_MORE},
    {LEX_N_L, 'l', LEX_N_L2, TOKEN_MORE},   {LEX_N_L2, 'l', LEX_START, TOKEN_NULL},
};

// The first letter of true, false or null: the state that tests the second.
LexState KeywordStart(unsigned char c) {
    return c == 't' ? LEX_T_R : c == 'f' ? LEX_F_A : c == 'n' ? LEX_N_U : LEX_START;
}

JsonToken SingleCharToken(unsigned char c) {
    switch (c) {
        case '{':
            return TOKEN_BEGIN_OBJECT;
        case '}':
            return TOKEN_END_OBJECT;
        case '[':
            return TOKEN_BEGIN_ARRAY;
        case ']':
            return TOKEN_END_ARRAY;
        case ':':
            return TOKEN_COLON;
        case ',':
            return TOKEN_COMMA;
        default:
            return TOKEN_INVALID;
    }
}

class CLexer {
public:
    CLexer(const char* buffer, JsonParseInfo& jpi) : m_jpi(jpi) {
        // A cursor that is already set is kept, so successive calls go on where the last token
        // ended.
        if (m_jpi.m_pCursor == nullptr) m_jpi.m_pCursor = buffer;
    }

    JsonToken Next() {
        for (;;) {
            const auto c = static_cast<unsigned char>(*m_jpi.m_pCursor);
            // State and text are left as they are, so a cut token goes on with the next piece.
            // "12" at the very end gives TOKEN_MORE, since it takes a following character to end a
            // number. The null cursor tells the parser's loop to stop.
            if (c == '\0') {
                m_jpi.m_pCursor = nullptr;
                return TOKEN_MORE;
            }
            JsonToken token = TOKEN_MORE;
            if (Step(c, token)) return token;
        }
    }

private:
    void Consume() { ++m_jpi.m_pCursor; }
    void SetState(LexState state) { m_jpi.m_nLexState = state; }

    // Stores c in the token text and consumes it; false when the text cannot grow.
    bool Store(unsigned char c) {
        if (!JsonTextBufAppend(m_jpi.m_pLexText, static_cast<char>(c))) return false;
        Consume();
        return true;
    }

    // Ends the token being read; an invalid token gives up its text.
    bool Finish(JsonToken result, JsonToken& token) {
        if (result == TOKEN_INVALID) {
            JsonTextBufFree(m_jpi.m_pLexText);
            m_jpi.m_pLexText = nullptr;
        }
        // The state goes back to the start after a failure too. A finished string or number keeps
        // its text here for the parser to take over.
        SetState(LEX_START);
        token = result;
        return true;
    }

    // Stores c and moves to next; on a failed append the token ends as TOKEN_MEMORY.
    bool StoreAndGo(unsigned char c, LexState next, JsonToken& token) {
        if (!Store(c)) return Finish(TOKEN_MEMORY, token);
        SetState(next);
        return false;
    }

    bool StartToken(unsigned char c, LexState next, JsonToken& token) {
        // Overwriting a text still held here would leak it, so the one of the previous string or
        // number must be gone by now.
        assert(m_jpi.m_pLexText == nullptr);
        m_jpi.m_pLexText = JsonTextBufNew();
        if (m_jpi.m_pLexText == nullptr) {
            SetState(LEX_START);
            token = TOKEN_MEMORY;
            return true;
        }
        if (next == LEX_STRING) {  // the opening quote is not part of the text
            Consume();
            SetState(next);
            return false;
        }
        return StoreAndGo(c, next, token);
    }

    // A number ended by c: whitespace is consumed, "," "]" "}" are left for the next token.
    bool EndNumber(unsigned char c, JsonToken& token) {
        // In "12," the comma ends the number and stays under the cursor, so the next call returns
        // it as TOKEN_COMMA; in "12:" or "12x" the number is invalid.
        if (IsWhitespace(c)) {
            Consume();
            return Finish(TOKEN_NUMBER, token);
        }
        if (EndsNumberUnconsumed(c)) return Finish(TOKEN_NUMBER, token);
        return Finish(TOKEN_INVALID, token);
    }

    // Handles one character; true when a token is complete (in token).
    bool Step(unsigned char c, JsonToken& token) {
        switch (static_cast<LexState>(m_jpi.m_nLexState)) {
            case LEX_START:
                return StepBetweenTokens(c, token);
            case LEX_STRING:
                if (c == '"') {
                    Consume();
                    return Finish(TOKEN_STRING, token);
                }
                // Raw control characters are refused, while bytes of 0x80 and above pass because c
                // is unsigned, so UTF-8 text is stored as it stands.
                if (c < 0x20) return Finish(TOKEN_INVALID, token);
                // The backslash is stored too, since the text keeps its escapes; the separate
                // state keeps the quote of \" from ending the string.
                return StoreAndGo(c, c == '\\' ? LEX_ESCAPE : LEX_STRING, token);
            case LEX_ESCAPE:
                if (IsEscapeLetter(c)) return StoreAndGo(c, LEX_STRING, token);
                if (c == 'u') return StoreAndGo(c, LEX_UNICODE_1, token);
                return Finish(TOKEN_INVALID, token);
            case LEX_UNICODE_1:
            case LEX_UNICODE_2:
            case LEX_UNICODE_3:
            case LEX_UNICODE_4: {
                if (!IsHexDigit(c)) return Finish(TOKEN_INVALID, token);
                const auto next = m_jpi.m_nLexState == LEX_UNICODE_4
                                      ? LEX_STRING
                                      : static_cast<LexState>(m_jpi.m_nLexState + 1);
                return StoreAndGo(c, next, token);
            }
            case LEX_AFTER_MINUS:
                if (c == '0') return StoreAndGo(c, LEX_LEADING_ZERO, token);
                if (IsDigit(c)) return StoreAndGo(c, LEX_INTEGER, token);
                return Finish(TOKEN_INVALID, token);
            case LEX_LEADING_ZERO:
                if (c == '.') return StoreAndGo(c, LEX_POINT, token);
                if (c == 'e' || c == 'E') return StoreAndGo(c, LEX_EXPONENT, token);
                // A digit gets here and is refused by EndNumber, so "01" and "-01" are invalid
                // while "0.1" and "0e1" are not.
                return EndNumber(c, token);
            case LEX_INTEGER:
                if (IsDigit(c)) return StoreAndGo(c, LEX_INTEGER, token);
                if (c == '.') return StoreAndGo(c, LEX_POINT, token);
                if (c == 'e' || c == 'E') return StoreAndGo(c, LEX_EXPONENT, token);
                return EndNumber(c, token);
            case LEX_POINT:
                if (IsDigit(c)) return StoreAndGo(c, LEX_FRACTION, token);
                return Finish(TOKEN_INVALID, token);
            case LEX_FRACTION:
                if (IsDigit(c)) return StoreAndGo(c, LEX_FRACTION, token);
                if (c == 'e' || c == 'E') return StoreAndGo(c, LEX_EXPONENT, token);
                return EndNumber(c, token);
            case LEX_EXPONENT:
                if (c == '+' || c == '-') return StoreAndGo(c, LEX_EXPONENT_SIGN, token);
                // Without a sign, the first digit is tested just below, as it is after one: "1e5"
                // and "1e+5" both reach LEX_EXPONENT_DIGITS, "1e+-5" is invalid.
                [[fallthrough]];
            case LEX_EXPONENT_SIGN:
                if (IsDigit(c)) return StoreAndGo(c, LEX_EXPONENT_DIGITS, token);
                return Finish(TOKEN_INVALID, token);
            case LEX_EXPONENT_DIGITS:
                if (IsDigit(c)) return StoreAndGo(c, LEX_EXPONENT_DIGITS, token);
                return EndNumber(c, token);
            // The keyword states, which share one table; a state number missing from it ends as
            // TOKEN_INVALID in StepKeyword.
            default:
                return StepKeyword(c, token);
        }
    }

    bool StepBetweenTokens(unsigned char c, JsonToken& token) {
        if (IsWhitespace(c)) {
            Consume();
            return false;
        }
        // Tab (9) is the lowest and "}" (125) the highest byte with a meaning between tokens, so
        // non-ASCII bytes are turned down here, though a string may hold them.
        if (c < 9 || c > 125) return Finish(TOKEN_INVALID, token);
        if (c == '"') return StartToken(c, LEX_STRING, token);
        if (c == '-') return StartToken(c, LEX_AFTER_MINUS, token);
        if (c == '0') return StartToken(c, LEX_LEADING_ZERO, token);
        if (IsDigit(c)) return StartToken(c, LEX_INTEGER, token);
        // A keyword needs a state but no text buffer; its first letter is consumed here and
        // StepKeyword tests the rest.
        if (const LexState keyword = KeywordStart(c); keyword != LEX_START) {
            SetState(keyword);
            Consume();
            return false;
        }
        token = SingleCharToken(c);
        if (token == TOKEN_INVALID) return Finish(TOKEN_INVALID, token);
        Consume();
        return true;
    }

    bool StepKeyword(unsigned char c, JsonToken& token) {
        for (const KeywordStep& step : kKeywordSteps) {
            if (step.state != m_jpi.m_nLexState) continue;
            if (c != static_cast<unsigned char>(step.letter)) return Finish(TOKEN_INVALID, token);
            Consume();
            if (step.next != LEX_START) {
                SetState(step.next);
                return false;
            }
            // The word is complete at its last letter, whatever follows: "truex" gives TOKEN_TRUE,
            // and the "x" is read as the start of the next token.
            return Finish(step.token, token);
        }
        return Finish(TOKEN_INVALID, token);  // not a state of this lexer
    }

    JsonParseInfo& m_jpi;
};

}  // namespace

JsonToken JsonLexer(const char* buffer, JsonParseInfo& jpi) {
    assert(buffer != nullptr && "buffer != NULL");
    return CLexer(buffer, jpi).Next();
}
