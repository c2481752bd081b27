/*
 * Walks an XSETTINGS block once from front to back and collects its integer settings by name. A
 * cursor checks each read against the bytes left, and one failed read discards everything gathered
 * so far. Looking up a single name parses the whole block anew.
 */
#include "platform/x11/XSettings.h"

namespace platform::x11 {

namespace {

// Reads the XSETTINGS wire format: CARD8 byte order, 3 pad, CARD32 serial, CARD32 count,
// then per setting CARD8 type, pad, CARD16 name length, the name padded to 4, CARD32
// serial and the value (INT32; CARD32 length + bytes padded to 4; four CARD16).
class Reader {
public:
    explicit Reader(std::string_view data) : m_data(data) {}
    bool Skip(std::size_t n) {
        // m_pos never passes the end, so this subtraction cannot wrap.
        if (m_data.size() - m_pos < n) return false;
        m_pos += n;
        return true;
    }
    bool Read(std::size_t n, std::uint32_t& value) {
        if (m_data.size() - m_pos < n) return false;
        value = 0;
        for (std::size_t i = 0; i < n; ++i) {
            auto b = std::uint32_t(static_cast<unsigned char>(m_data[m_pos + i]));
            // Bytes 01 02 give 0x0102 with the most significant byte first, 0x0201 otherwise; n
            // must not exceed 4.
            value |= m_msbFirst ? b << (8 * (n - 1 - i)) : b << (8 * i);
        }
        m_pos += n;
        return true;
    }
    bool ReadString(std::size_t n, std::string& text) {
        if (m_data.size() - m_pos < n) return false;
        text.assign(m_data.substr(m_pos, n));
        m_pos += n;
        // A 5-byte string is followed by 3 bytes of padding, an 8-byte one by none; missing
        // padding fails the read.
        return Skip((4 - n % 4) % 4);
    }
    void SetMsbFirst(bool msbFirst) { m_msbFirst = msbFirst; }

private:
    std::string_view m_data;
    std::size_t m_pos = 0;
    bool m_msbFirst = false;
};

}  // namespace

std::map<std::string, int> ParseXSettingsIntegers(std::string_view data) {
    std::map<std::string, int> result;
    Reader in(data);
    std::uint32_t order, serial, count;
    // A single byte reads the same in either order, so this can come before SetMsbFirst.
    if (!in.Read(1, order) || order > 1) return {};
    in.SetMsbFirst(order == 1);
    if (!in.Skip(3) || !in.Read(4, serial) || !in.Read(4, count)) return {};
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type, nameLength, changed, value;
        std::string name;
        if (!in.Read(1, type) || !in.Skip(1) || !in.Read(2, nameLength) ||
            !in.ReadString(nameLength, name) || !in.Read(4, changed))
            return {};
        if (type == 0) {
            if (!in.Read(4, value)) return {};
            // A repeated name keeps its last value.
            result[name] = int(value);
        } else if (type == 1) {
            std::string text;
            // Read only to move past it; value is the string's length here.
            if (!in.Read(4, value) || !in.ReadString(value, text)) return {};
        } else if (type == 2) {
            if (!in.Skip(8)) return {};
        } else {
            // Without the size of this value the next setting cannot be found.
            return {};
        }
    }
    return result;
}

std::optional<std::int32_t> FindXSettingsInt(const std::vector<std::uint8_t>& data,
                                             std::string_view name) {
    const auto settings = ParseXSettingsIntegers(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    const auto found = settings.find(std::string(name));
    if (found == settings.end()) return std::nullopt;
    return std::int32_t(found->second);
}

}  // namespace platform::x11
