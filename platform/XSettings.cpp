/*
 * Looks up one integer by name in a block of settings, walking the entries in order and stopping
 * at the first match. A bounds-checked cursor reads the fields, and a failed read ends the search
 * with no result. Each entry that is passed over must be consumed exactly, padding included, or
 * the next would be read from the wrong place.
 */
#include "platform/XSettings.h"

namespace platform {
namespace {

// Reads the property's fields in its byte order; every read is checked against the end.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& data, bool bigEndian)
        : m_data(data), m_bigEndian(bigEndian) {}
    bool Skip(std::size_t count) {
        // m_pos never passes the size, so this subtraction cannot wrap, whereas m_pos + count
        // could.
        if (m_data.size() - m_pos < count) return false;
        m_pos += count;
        return true;
    }
    bool Card8(std::uint32_t& value) { return Number(1, value); }
    bool Card16(std::uint32_t& value) { return Number(2, value); }
    bool Card32(std::uint32_t& value) { return Number(4, value); }
    bool Bytes(std::size_t count, std::string_view& out) {
        if (m_data.size() - m_pos < count) return false;
        out = std::string_view(reinterpret_cast<const char*>(m_data.data()) + m_pos, count);
        m_pos += count;
        return true;
    }

private:
    // Takes the most significant byte first in either order: bytes 01 02 give 258 when big-endian
    // and 513 when little-endian. On failure value is untouched.
    bool Number(std::size_t size, std::uint32_t& value) {
        if (m_data.size() - m_pos < size) return false;
        value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t byte = m_data[m_pos + (m_bigEndian ? i : size - 1 - i)];
            value = (value << 8) | byte;
        }
        m_pos += size;
        return true;
    }

    const std::vector<std::uint8_t>& m_data;
    bool m_bigEndian;
    std::size_t m_pos = 0;
};

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
std::size_t Padded(std::size_t n) {
    return (n + 3) & ~std::size_t(3);
}

}  // namespace

std::optional<std::int32_t> FindXSettingsInt(const std::vector<std::uint8_t>& data,
                                             std::string_view name) {
    if (data.empty()) return std::nullopt;
    Reader reader(data, data[0] == 1);  // MSBFirst = 1, LSBFirst = 0
    std::uint32_t count = 0, ignored = 0;
    if (!reader.Skip(4) || !reader.Card32(ignored) || !reader.Card32(count)) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0, nameLength = 0;
        std::string_view settingName;
        if (!reader.Card8(type) || !reader.Skip(1) || !reader.Card16(nameLength) ||
            !reader.Bytes(nameLength, settingName) ||
            !reader.Skip(Padded(nameLength) - nameLength) || !reader.Card32(ignored))
            return std::nullopt;
        switch (type) {
            case 0: {  // integer
                std::uint32_t value = 0;
                if (!reader.Card32(value)) return std::nullopt;
                // Compared after the value is read, so a mismatch leaves the reader at the next
                // entry.
                if (settingName == name) return std::int32_t(value);
                break;
            }
            case 1: {  // string
                std::uint32_t length = 0;
                if (!reader.Card32(length) || !reader.Skip(Padded(length))) return std::nullopt;
                break;
            }
            case 2:  // colour: four 16-bit values
                if (!reader.Skip(8)) return std::nullopt;
                break;
            // An unknown type has an unknown length, so the next entry cannot be found.
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace platform
