/*
 * Checks how double clicks are told from single ones and where the limits come from. A tracker
 * gets each press with its time, its point and the settings, and says whether it completes a
 * double click. The settings start as XSETTINGS bytes, which are parsed into a map from name to
 * integer and then into a time and a distance; XSettingsWriter builds such bytes in either byte
 * order.
 */
#include <gtest/gtest.h>

#include "platform/DoubleClick.h"
#include "platform/x11/XSettings.h"

namespace {

using platform::DoubleClickSettings;
using platform::DoubleClickTracker;

TEST(DoubleClick, ASecondPressCountsWithinTheTimeAndTheDistance) {
    const DoubleClickSettings settings;  // 400 ms, 5 pixels
    // Both limits are inclusive: 400 ms still counts and 401 does not. The distance holds for each
    // axis by itself, since (105, 95) is 5 away on both and counts although the diagonal is about
    // 7.
    struct Case {
        std::uint32_t dt;
        POINT second;
        bool isDouble;
    } cases[] = {
        {100, {100, 100}, true},  {400, {105, 95}, true},  {401, {100, 100}, false},
        {100, {106, 100}, false}, {100, {100, 94}, false}, {0, {100, 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dt << " ms, " << c.second.x << "," << c.second.y);
        DoubleClickTracker tracker;
        EXPECT_FALSE(tracker.OnPress(5000, {100, 100}, settings));
        EXPECT_EQ(tracker.OnPress(5000 + c.dt, c.second, settings), c.isDouble);
    }
}

TEST(DoubleClick, AThirdQuickPressStartsOverAndTheClockMayWrap) {
    DoubleClickSettings settings{200, 2};
    DoubleClickTracker tracker;
    std::uint32_t t = 0xFFFFFF80u;  // the server's millisecond clock wraps after 49 days
    EXPECT_FALSE(tracker.OnPress(t, {1, 1}, settings));
    // The first press lies 128 ms before the wrap, so t + 150 is 22; the unsigned difference is
    // still 150, within the 200 ms.
    EXPECT_TRUE(tracker.OnPress(t + 150, {1, 1}, settings));
    // Only 100 ms after the last press, but that press was used up by the pair. This one opens a
    // new pair, which the next press completes.
    EXPECT_FALSE(tracker.OnPress(t + 250, {1, 1}, settings));
    EXPECT_TRUE(tracker.OnPress(t + 300, {2, 2}, settings));
    tracker.Reset();
    EXPECT_FALSE(tracker.OnPress(t + 350, {2, 2}, settings));
}

// An _XSETTINGS_SETTINGS property in the given byte order.
class XSettingsWriter {
public:
    explicit XSettingsWriter(bool msbFirst) : m_msb(msbFirst) {
        m_data += char(msbFirst ? 1 : 0);
        m_data.append(3, '\0');
        Card(4, 7);  // serial
        Card(4, 0);  // count, filled in by Data()
    }
    XSettingsWriter& Int(const std::string& name, int value) {
        Head(0, name);
        Card(4, std::uint32_t(value));
        return *this;
    }
    XSettingsWriter& String(const std::string& name, const std::string& value) {
        Head(1, name);
        Card(4, std::uint32_t(value.size()));
        Padded(value);
        return *this;
    }
    XSettingsWriter& Colour(const std::string& name) {
        Head(2, name);
        // Colour data is 8 bytes long, and the parser has to step over exactly that many to reach
        // the integers behind it.
        m_data.append(8, '\x11');
        return *this;
    }
    // Writes the count into a copy at offset 8, behind the byte-order byte, three bytes of padding
    // and the serial. MSB first, the lowest byte goes to offset 11.
    std::string Data() {
        std::string data = m_data;
        for (int i = 0; i < 4; ++i) {
            char b = char(m_count >> (8 * i));
            data[8 + (m_msb ? 3 - i : i)] = b;
        }
        return data;
    }

private:
    // Appends the low bytes of v in the chosen order: Card(2, 13) gives 00 0D with MSB first and
    // 0D 00 otherwise.
    void Card(int bytes, std::uint32_t v) {
        for (int i = 0; i < bytes; ++i) m_data += char(v >> (8 * (m_msb ? bytes - 1 - i : i)));
    }
    // Pads to a multiple of four: 13 bytes get 3 more, and the outer remainder keeps 8 bytes from
    // getting 4.
    void Padded(const std::string& s) {
        m_data += s;
        m_data.append((4 - s.size() % 4) % 4, '\0');
    }
    void Head(int type, const std::string& name) {
        ++m_count;
        m_data += char(type);
        m_data += '\0';
        Card(2, std::uint32_t(name.size()));
        Padded(name);
        Card(4, 3);  // last change serial
    }
    bool m_msb;
    std::uint32_t m_count = 0;
    std::string m_data;
};

TEST(DoubleClick, SettingsComeFromTheDesktopsXSettingsInEitherByteOrder) {
    for (bool msb : {false, true}) {
        SCOPED_TRACE(msb ? "MSB first" : "LSB first");
        std::string data = XSettingsWriter(msb)
                               .String("Net/ThemeName", "Adwaita")
                               .Colour("Gtk/Colour")
                               .Int("Net/DoubleClickTime", 250)
                               .Int("Net/DoubleClickDistance", 8)
                               .Int("Xft/DPI", -1)
                               .Data();
        auto ints = platform::x11::ParseXSettingsIntegers(data);
        // Of the five settings only the three integers are returned.
        EXPECT_EQ(ints.size(), 3u);
        EXPECT_EQ(ints["Xft/DPI"], -1);
        DoubleClickSettings settings = platform::DoubleClickSettingsFrom(ints);
        EXPECT_EQ(settings.timeMs, 250u);
        EXPECT_EQ(settings.distance, 8);
    }
}

TEST(DoubleClick, MissingOrMalformedSettingsGiveTheDefaults) {
    std::string data = XSettingsWriter(false).Int("Net/DoubleClickTime", 250).Data();
    // Nothing at all, a header cut short, and a setting that lacks its last byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(5), data.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(platform::x11::ParseXSettingsIntegers(data.substr(0, cut)).empty());
    }
    // A time of 0 is refused in favour of 400, and the absent distance becomes 5.
    DoubleClickSettings settings = platform::DoubleClickSettingsFrom({{"Net/DoubleClickTime", 0}});
    EXPECT_EQ(settings.timeMs, 400u);
    EXPECT_EQ(settings.distance, 5);
}

}  // namespace
