// Escapes of JSON strings in both directions: decoding a reply's raw string text for
// display, and escaping text for a request body built by hand.
#pragma once

#include <string>
#include <string_view>

// The raw text between a string's quotes with its escapes decoded into UTF-8: \" \\ \/
// \b \f \n \r \t and \uXXXX (a surrogate pair gives one character; a lone surrogate gives
// U+FFFD). Other bytes are copied unchanged; a malformed escape is kept as written.
std::string JsonDecodeString(std::string_view raw);

// Text (UTF-8) escaped for use between the quotes of a JSON string: quote and backslash
// get a backslash, control characters below 0x20 become \b \f \n \r \t or \u00XX. The
// quotes themselves are not added. Example body: "[{\"Text\":\"" + JsonEscapeString(t) +
// "\"}]".
std::string JsonEscapeString(std::string_view utf8);
