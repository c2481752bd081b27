// Implements SwayTree.h: the i3 IPC framing ("i3-ipc", payload length, message type, all
// native-endian 32-bit), and a small JSON reader for the parts of the tree that matter.
#include "platform/wayland/SwayTree.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "platform/WideUtf8.h"

namespace platform::wayland {

namespace {

constexpr std::uint32_t kGetTree = 4;
// The limit for each wait on the socket, not for the whole exchange; see Transfer.
constexpr int kAnswerWaitMs = 1000;
// 64 MiB; an answer that announces more is not read.
constexpr std::size_t kMaxAnswerBytes = 64u << 20;
// Bounds the recursion of Read. Arrays count as well as objects, so each level of the tree costs
// two: the root is at depth 0, its "nodes" array at 1, a child at 2 and that child's "rect" at 3.
constexpr int kMaxDepth = 64;

// A JSON value, as far as the tree needs: objects, arrays, numbers, booleans, strings.
struct Json {
    // Says which of the fields below holds the value; the others keep their defaults.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // UTF-8
    std::vector<Json> items;
    std::map<std::string, Json> members;

    const Json* Member(const char* key) const {
        auto it = members.find(key);
        return it == members.end() ? nullptr : &it->second;
    }
    // A missing member and one of another kind both give 0, so callers that must tell them apart
    // use Member, as IsView does.
    double NumberOf(const char* key) const {
        const Json* j = Member(key);
        return j && j->kind == Kind::Number ? j->number : 0;
    }
    std::string TextOf(const char* key) const {
        const Json* j = Member(key);
        return j && j->kind == Kind::String ? j->text : std::string();
    }
    // A member {"x", "y", "width", "height"}; nothing when it is missing.
    std::optional<RECT> RectOf(const char* key) const {
        const Json* j = Member(key);
        if (!j || j->kind != Kind::Object) return std::nullopt;
        const int x = int(j->NumberOf("x")), y = int(j->NumberOf("y"));
        // Turns a size into exclusive edges: x 10 and width 100 give left 10, right 110. A number
        // missing inside the object counts as 0.
        return RECT{x, y, x + int(j->NumberOf("width")), y + int(j->NumberOf("height"))};
    }
};

// A recursive descent reader that goes through the text once, with m_at as the shared position.
// After a false the value may be half filled and m_at can stand anywhere, so the whole result has
// to be dropped.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}
    // Picks the kind by the first character after white space. It expects a fresh Json: null and
    // false set no more than they must and rely on the defaults.
    bool Read(Json& value, int depth = 0) {
        if (depth > kMaxDepth) return false;
        Skip();
        if (m_at >= m_text.size()) return false;
        const char c = m_text[m_at];
        if (c == '{') return ReadObject(value, depth);
        if (c == '[') return ReadArray(value, depth);
        if (c == '"') {
            value.kind = Json::Kind::String;
            return ReadString(value.text);
        }
        if (Literal("true")) return value.kind = Json::Kind::Bool, value.boolean = true, true;
        if (Literal("false")) return value.kind = Json::Kind::Bool, true;
        if (Literal("null")) return true;
        return ReadNumber(value);
    }
    // Read stops right after one value, so the caller uses this to reject text that has something
    // else behind it.
    bool AtEnd() {
        Skip();
        return m_at == m_text.size();
    }

private:
    void Skip() {
        while (m_at < m_text.size() && std::strchr(" \t\r\n", m_text[m_at])) ++m_at;
    }
    // Moves on only when the whole word matches, so the next candidate is tried from the same
    // place. Near the end of the text substr gives a shorter piece, which does not match.
    bool Literal(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word) return false;
        m_at += word.size();
        return true;
    }
    // Called with m_at on the opening quote and leaves it after the closing one. Bytes outside
    // escapes are copied as they are, so UTF-8 passes through; text that ends before the closing
    // quote is a failure.
    bool ReadString(std::string& out) {
        ++m_at;  // the opening quote
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') return true;
            if (c == '\\') {
                if (m_at >= m_text.size()) return false;
                const char escaped = m_text[m_at++];
                if (escaped == 'u') {
                    std::uint32_t code = 0;
                    if (!ReadHex4(code)) return false;
                    // A character beyond the first plane comes as a pair of surrogates.
                    if (code >= 0xD800 && code < 0xDC00 && m_text.substr(m_at, 2) == "\\u") {
                        // Remembers the second backslash, so that an escape that is no low
                        // surrogate can be read again by the loop. D83D with DE00 gives 0x10000 +
                        // 0xF400 + 0x200 = 0x1F600; D83D followed by 0041 gives U+FFFD and then A.
                        const std::size_t second = m_at;
                        std::uint32_t low = 0;
                        m_at += 2;
                        if (ReadHex4(low) && low >= 0xDC00 && low < 0xE000)
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        else
                            m_at = second;  // read on its own
                    }
                    // Surrogates have no UTF-8 form of their own, so the replacement character
                    // stands in.
                    if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;  // unpaired
                    AppendUtf8(char32_t(code), out);
                    continue;
                }
                // The two strings match by position: n is at index 2 of from, and index 2 of to is
                // the line feed. An escaped character not in the list, such as a quote, backslash
                // or slash, stands for itself.
                static constexpr std::string_view from = "bfnrt", to = "\b\f\n\r\t";
                const std::size_t known = from.find(escaped);
                out += known == std::string_view::npos ? escaped : to[known];
                continue;
            }
            out += c;
        }
        return false;
    }
    // Adds digits to what code already holds, so callers start it at 0: 00e9 becomes 14 * 16 + 9 =
    // 233.
    bool ReadHex4(std::uint32_t& code) {
        if (m_at + 4 > m_text.size()) return false;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_at++];
            const int digit = (h >= '0' && h <= '9')   ? h - '0'
                              : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                              : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                       : -1;
            if (digit < 0) return false;
            code = code * 16 + std::uint32_t(digit);
        }
        return true;
    }
    bool ReadNumber(Json& value) {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && std::strchr("+-0123456789.eE", m_text[m_at])) ++m_at;
        // No number character at all means that no kind of value starts here, since Read tries
        // this one last.
        if (m_at == start) return false;
        value.kind = Json::Kind::Number;
        // Copied into a string first because strtod needs a terminating zero, which a string_view
        // does not have.
        value.number = std::strtod(std::string(m_text.substr(start, m_at - start)).c_str(), nullptr);
        return true;
    }
    bool ReadArray(Json& value, int depth) {
        value.kind = Json::Kind::Array;
        ++m_at;
        Skip();
        if (m_at < m_text.size() && m_text[m_at] == ']') return ++m_at, true;
        for (;;) {
            // The element is read in place. Nested reads grow the element's own lists and not this
            // one, so the reference from back() stays valid meanwhile.
            value.items.emplace_back();
            if (!Read(value.items.back(), depth + 1)) return false;
            Skip();
            if (m_at >= m_text.size()) return false;
            if (m_text[m_at] == ']') return ++m_at, true;
            // After a comma another value must follow: in "[1,]" the next Read meets the bracket
            // and fails.
            if (m_text[m_at++] != ',') return false;
        }
    }
    bool ReadObject(Json& value, int depth) {
        value.kind = Json::Kind::Object;
        ++m_at;
        Skip();
        if (m_at < m_text.size() && m_text[m_at] == '}') return ++m_at, true;
        for (;;) {
            Skip();
            std::string key;
            // A key must be a string, which also turns down a comma right before the closing
            // brace.
            if (m_at >= m_text.size() || m_text[m_at] != '"' || !ReadString(key)) return false;
            Skip();
            if (m_at >= m_text.size() || m_text[m_at++] != ':') return false;
            if (!Read(value.members[key], depth + 1)) return false;
            Skip();
            if (m_at >= m_text.size()) return false;
            if (m_text[m_at] == '}') return ++m_at, true;
            if (m_text[m_at++] != ',') return false;
        }
    }

    // A view into the caller's text, which has to outlive the reader.
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Collect takes a node with a numeric pid as a window and goes down into the others.
bool IsView(const Json& node) {
    const Json* pid = node.Member("pid");
    return pid && pid->kind == Json::Kind::Number;
}

// A node without the member, or with one that is not a boolean, counts as hidden.
bool IsVisible(const Json& node) {
    const Json* visible = node.Member("visible");
    return visible && visible->kind == Json::Kind::Bool && visible->boolean;
}

// Views under node, in sway's order for tiled ones and stacking order (bottom first) for
// floating ones, which go to their own list.
void Collect(const Json& node, std::vector<SwayWindow>& tiled, std::vector<SwayWindow>& floating,
             bool underFloating) {
    if (IsView(node)) {
        // A hidden view is left out, and so is one without a rectangle below.
        if (!IsVisible(node)) return;
        const std::optional<RECT> rect = node.RectOf("rect");
        if (!rect) return;
        SwayWindow window;
        window.id = (long long)node.NumberOf("id");
        window.logical = *rect;
        window.pid = int(node.NumberOf("pid"));
        // The surface's own place: window_rect is relative to rect, past the borders and
        // the title bar.
        if (const std::optional<RECT> inner = node.RectOf("window_rect"))
            window.content = RECT{rect->left + inner->left, rect->top + inner->top,
                                  rect->left + inner->right, rect->top + inner->bottom};
        window.title = node.TextOf("name");
        (underFloating ? floating : tiled).push_back(std::move(window));
        return;
    }
    // underFloating is passed on here, so views tiled inside a floating container still go to the
    // floating list.
    if (const Json* nodes = node.Member("nodes"))
        for (const Json& child : nodes->items) Collect(child, tiled, floating, underFloating);
    if (const Json* nodes = node.Member("floating_nodes"))
        for (const Json& child : nodes->items) Collect(child, tiled, floating, true);
}

// Moves exactly size bytes or fails. A stream socket may hand over less at a time, so a 14-byte
// header can come as 10 and then 4. The time limit starts anew for each piece, and a size of 0
// succeeds at once.
bool Transfer(int fd, void* data, std::size_t size, bool reading) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        pollfd p{fd, short(reading ? POLLIN : POLLOUT), 0};
        if (poll(&p, 1, kAnswerWaitMs) <= 0) return false;
        // MSG_NOSIGNAL makes a closed peer an error return here instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = reading ? read(fd, bytes, size) : send(fd, bytes, size, MSG_NOSIGNAL);
        // A read of 0 means that the other side closed before all bytes had come.
        if (n <= 0) return false;
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

std::vector<SwayWindow> ParseSwayTree(std::string_view json) {
    Json root;
    Reader reader(json);
    // Text that is malformed, cut short or followed by more gives an empty list, never the windows
    // read so far.
    if (!reader.Read(root) || !reader.AtEnd() || root.kind != Json::Kind::Object) return {};
    std::vector<SwayWindow> tiled, floating;
    Collect(root, tiled, floating, false);
    // Front to back: the last floating view is on top.
    std::vector<SwayWindow> windows(floating.rbegin(), floating.rend());
    // With floating A, B and tiled C, D in the tree's order, the result is B, A, C, D.
    windows.insert(windows.end(), tiled.begin(), tiled.end());
    return windows;
}

std::optional<std::string> AskSwayTree(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit together with its terminating zero, which the copy below includes; a
    // longer one is turned down rather than cut.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Close-on-exec keeps the socket out of programs started meanwhile.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> answer;
    // 6 bytes of magic, 4 of length and 4 of type. The numbers lie at offsets 6 and 10, which are
    // not aligned for 32 bits, hence memcpy.
    char header[14] = {'i', '3', '-', 'i', 'p', 'c'};
    const std::uint32_t length = 0, type = kGetTree;
    std::memcpy(header + 6, &length, 4);
    std::memcpy(header + 10, &type, 4);
    char reply[14];
    // Each step needs the one before it, and any failure falls through to the close below with
    // answer still empty.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        Transfer(fd, header, sizeof header, false) && Transfer(fd, reply, sizeof reply, true) &&
        std::memcmp(reply, "i3-ipc", 6) == 0) {
        std::uint32_t bytes = 0;
        std::memcpy(&bytes, reply + 6, 4);
        std::string text(bytes, '\0');
        if (bytes <= kMaxAnswerBytes && Transfer(fd, text.data(), text.size(), true))
            answer = std::move(text);
    }
    // No path returns between opening the socket and here, so the descriptor is closed on success
    // and failure alike.
    close(fd);
    return answer;
}

}  // namespace platform::wayland
