// Reading integers out of XSETTINGS data in either byte order, and refusing bad data.
#include <gtest/gtest.h>

#include <string>

#include "platform/x11/XSettings.h"

namespace {

// Builds XSETTINGS bytes: a string, a colour and the given integers, in either order.
class Blob {
public:
    // The header takes 12 bytes: byte order, three of padding, the serial and the count.
    explicit Blob(bool bigEndian) : m_big(bigEndian) {
        m_bytes = {std::uint8_t(bigEndian ? 1 : 0), 0, 0, 0};
        Card(4, 7);  // serial
        Card(4, 0);  // count, set by Done
    }
    // Writes what comes before each value. The length is that of the bare name; the zeros after it
    // bring the whole blob to a multiple of four, which works because each earlier part ended on
    // one.
    void Name(std::uint8_t type, const std::string& name) {
        m_bytes.push_back(type);
        m_bytes.push_back(0);
        Card(2, std::uint32_t(name.size()));
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
        while (m_bytes.size() % 4) m_bytes.push_back(0);
        Card(4, 1);  // last-change serial
        ++m_count;
    }
    void Int(const std::string& name, std::uint32_t value) {
        Name(0, name);
        Card(4, value);
    }
    void String(const std::string& name, const std::string& value) {
        Name(1, name);
        Card(4, std::uint32_t(value.size()));
        m_bytes.insert(m_bytes.end(), value.begin(), value.end());
        while (m_bytes.size() % 4) m_bytes.push_back(0);
    }
    void Colour(const std::string& name) {
        Name(2, name);
        // Four channels of 16 bits, 8 bytes that a reader has to skip.
        for (int i = 0; i < 4; ++i) Card(2, 0xFFFF);
    }
    // Puts the count into a copy at offset 8, in the blob's byte order.
    std::vector<std::uint8_t> Done() {
        std::vector<std::uint8_t> out = m_bytes;
        for (int i = 0; i < 4; ++i)
            out[8 + std::size_t(i)] = std::uint8_t(m_count >> (8 * (m_big ? 3 - i : i)));
        return out;
    }

private:
    // Card(4, 1000) gives 00 00 03 E8 when big-endian and E8 03 00 00 otherwise.
    void Card(int size, std::uint32_t value) {
        for (int i = 0; i < size; ++i)
            m_bytes.push_back(std::uint8_t(value >> (8 * (m_big ? size - 1 - i : i))));
    }
    bool m_big;
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_count = 0;
};

TEST(XSettings, FindsIntegersAfterOtherKindsInBothByteOrders) {
    for (bool big : {false, true}) {
        Blob blob(big);
        blob.String("Net/ThemeName", "Adwaita-dark");
        blob.Colour("Gtk/Colour");
        // This name is the beginning of the next one, so a search that compared only a prefix
        // would confuse the two.
        blob.Int("Net/CursorBlink", 1);
        blob.Int("Net/CursorBlinkTime", 1000);
        const auto data = blob.Done();
        EXPECT_EQ(platform::x11::FindXSettingsInt(data, "Net/CursorBlinkTime"), 1000) << big;
        EXPECT_EQ(platform::x11::FindXSettingsInt(data, "Net/CursorBlink"), 1) << big;
        EXPECT_FALSE(platform::x11::FindXSettingsInt(data, "Net/ThemeName")) << "not an integer";
        EXPECT_FALSE(platform::x11::FindXSettingsInt(data, "Net/DoubleClickTime"));
    }
}

TEST(XSettings, TruncatedOrEmptyDataFindsNothing) {
    Blob blob(false);
    blob.String("Net/ThemeName", "Adwaita");
    blob.Int("Net/CursorBlinkTime", 1000);
    const auto data = blob.Done();
    // Tries each shorter length, from 0 up. The integer asked for comes last, so even one missing
    // byte has to hide it.
    for (std::size_t size = 0; size < data.size(); ++size) {
        const std::vector<std::uint8_t> cut(data.begin(), data.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(platform::x11::FindXSettingsInt(cut, "Net/CursorBlinkTime")) << size;
    }
    std::vector<std::uint8_t> huge = data;
    // Byte 12 follows the header and is the type of the first setting. The length of an unknown
    // type cannot be known, so the integer behind it is out of reach.
    huge[12] = 0xFF;  // a type no setting has
    EXPECT_FALSE(platform::x11::FindXSettingsInt(huge, "Net/CursorBlinkTime"));
}

}  // namespace
