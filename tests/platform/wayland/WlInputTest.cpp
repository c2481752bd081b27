// Pointer and keyboard on the overlay of a headless sway with outputs of scales 1 and 2:
// positions in frame pixels, buttons, keys through the compositor's keymap, compose for
// dead keys, key repeat at the compositor's rate, and cursor images from the theme.
#include "platform/wayland/WlInput.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <poll.h>

#include <algorithm>

#include "platform/wayland/WlOverlay.h"
#include "platform/wayland/WlScreenGrab.h"
#include "tests/platform/wayland/HeadlessSway.h"

namespace platform::wayland {
namespace {

using tests::wayland::CHeadlessSway;
using tests::wayland::CTestPointer;
using Kind = WlPointerEvent::Kind;

class WlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sway.Started()) << m_sway.Error();
        ASSERT_TRUE(m_pointer.Ready());
        m_connection = CWlConnection::Connect(m_sway.DisplayPath().c_str());
        ASSERT_TRUE(m_connection);
        const auto outputs = m_connection->Outputs();
        ASSERT_EQ(outputs.size(), 2u);
        const VirtualScreen screen = BuildVirtualScreen(OutputGeometries(outputs));
        m_overlay = CWlOverlay::Create(*m_connection, outputs, screen);
        ASSERT_TRUE(m_overlay);
        auto frame = CDib::Create(RectWidth(screen.rect), RectHeight(screen.rect));
        ASSERT_TRUE(frame);
        ASSERT_TRUE(m_overlay->Present(*frame, {}));
        m_input = std::make_unique<CWlInput>(
            *m_connection,
            [this](wl_surface* surface, double x, double y, POINT& point) {
                return m_overlay->SurfaceToFrame(surface, x, y, point);
            },
            screen.scale, "en_US.UTF-8");
        m_input->onPointer = [this](const WlPointerEvent& e) { m_pointerEvents.push_back(e); };
        m_input->onKey = [this](const WlKeyEvent& e) { m_keys.push_back(e); };
    }

    bool WaitFor(const std::function<bool()>& condition) {
        return m_connection->DispatchUntil(condition, 10000);
    }
    bool WaitForPointer(Kind kind, POINT point, int button = 0) {
        return WaitFor([&] {
            return std::any_of(m_pointerEvents.begin(), m_pointerEvents.end(), [&](const auto& e) {
                return e.kind == kind && e.point == point && e.button == button;
            });
        });
    }
    // The presses' texts, from the key events so far.
    std::string Typed() const {
        std::string text;
        for (const auto& key : m_keys)
            if (key.down) text += key.text;
        return text;
    }
    bool WaitForKeysym(std::uint32_t keysym, bool down) {
        return WaitFor([&] {
            return std::any_of(m_keys.begin(), m_keys.end(), [&](const auto& k) {
                return k.keysym == keysym && k.down == down;
            });
        });
    }
    void Type(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"wtype"};
        argv.insert(argv.end(), args.begin(), args.end());
        int status = -1;
        m_sway.Run(argv, &status);
        ASSERT_EQ(status, 0);
    }

    CHeadlessSway m_sway{{{640, 480, 1, 0, 0}, {800, 600, 2, 640, 0}},
                         "input type:keyboard repeat_delay 150\n"
                         "input type:keyboard repeat_rate 40"};
    CTestPointer m_pointer{m_sway, /*pattern=*/false};
    std::unique_ptr<CWlConnection> m_connection;
    std::unique_ptr<CWlOverlay> m_overlay;
    std::unique_ptr<CWlInput> m_input;
    std::vector<WlPointerEvent> m_pointerEvents;
    std::vector<WlKeyEvent> m_keys;
};

TEST_F(WlInputTest, PointerInFramePixelsOnEitherOutput) {
    // Logical (100, 50) on the scale-1 output; frame pixels count twice as fine.
    ASSERT_TRUE(m_pointer.Move(100, 50));
    ASSERT_TRUE(WaitFor([&] { return !m_pointerEvents.empty() && m_pointerEvents.back().point == POINT{200, 100}; }));
    // Logical (700, 100): 60 logical units into the scale-2 output, at frame x 1280.
    ASSERT_TRUE(m_pointer.Move(700, 100));
    ASSERT_TRUE(WaitFor([&] { return !m_pointerEvents.empty() && m_pointerEvents.back().point == POINT{1400, 200}; }));
    ASSERT_TRUE(m_pointer.Press(272));
    ASSERT_TRUE(m_pointer.Release(272));
    ASSERT_TRUE(m_pointer.Press(273));
    EXPECT_TRUE(WaitForPointer(Kind::ButtonDown, {1400, 200}, 1));
    EXPECT_TRUE(WaitForPointer(Kind::ButtonUp, {1400, 200}, 1));
    EXPECT_TRUE(WaitForPointer(Kind::ButtonDown, {1400, 200}, 3));
}

TEST_F(WlInputTest, KeysThroughTheKeymapWithComposeForDeadKeys) {
    // The overlay asked for the keyboard and has it without a click.
    ASSERT_TRUE(WaitFor([&] { return m_input->HasKeyboardFocus(); }));
    Type({"aB"});
    ASSERT_TRUE(WaitFor([&] { return Typed() == "aB"; })) << Typed();
    const auto upper = std::find_if(m_keys.begin(), m_keys.end(),
                                    [](const auto& k) { return k.down && k.text == "B"; });
    EXPECT_EQ(upper->keysym, std::uint32_t(XKB_KEY_B));

    // Control+C: a key with its modifier, no text.
    Type({"-M", "ctrl", "c", "-m", "ctrl"});
    ASSERT_TRUE(WaitForKeysym(XKB_KEY_c, true));
    const auto copy = std::find_if(m_keys.begin(), m_keys.end(),
                                   [](const auto& k) { return k.down && k.keysym == XKB_KEY_c; });
    EXPECT_TRUE(copy->modifiers & kWlControl);
    EXPECT_EQ(copy->text, "");

    // A dead key types nothing; the next letter types the composed character.
    Type({"-k", "dead_acute", "-k", "e"});
    ASSERT_TRUE(WaitFor([&] { return Typed() == "aB\xC3\xA9"; })) << Typed();

    Type({"-k", "Escape"});
    ASSERT_TRUE(WaitForKeysym(XKB_KEY_Escape, true));
    EXPECT_EQ(Typed(), "aB\xC3\xA9");  // a key, not text
}

TEST_F(WlInputTest, AHeldKeyRepeatsAtTheCompositorsRate) {
    ASSERT_TRUE(WaitFor([&] { return m_input->HasKeyboardFocus(); }));
    EXPECT_EQ(m_input->RepeatRate(), 40);
    EXPECT_EQ(m_input->RepeatDelay(), 150);
    // Held on the tests' own keyboard (wtype lets go of its keys when it ends): repeats
    // follow until the key goes up.
    constexpr int kKeyX = 45;
    ASSERT_TRUE(m_pointer.KeyDown(kKeyX));
    ASSERT_TRUE(WaitForKeysym(XKB_KEY_x, true));
    auto repeats = [&] {
        return std::count_if(m_keys.begin(), m_keys.end(), [](const auto& k) { return k.repeat; });
    };
    EXPECT_TRUE(m_connection->DispatchUntil([&] { return repeats() >= 3; }, 10000, nullptr,
                                            m_input->RepeatFd(),
                                            [&] { m_input->OnRepeatTimer(); }));
    for (const auto& key : m_keys) {
        if (key.repeat) {
            EXPECT_EQ(key.text, "x");
        }
    }
    ASSERT_TRUE(m_pointer.KeyUp(kKeyX));
    ASSERT_TRUE(WaitForKeysym(XKB_KEY_x, false));
    // The timer stops with the release: nothing is left to read once the release is in.
    pollfd timer{m_input->RepeatFd(), POLLIN, 0};
    const std::size_t count = m_keys.size();
    if (poll(&timer, 1, 0) > 0) m_input->OnRepeatTimer();
    EXPECT_EQ(m_keys.size(), count);
}

TEST_F(WlInputTest, CursorShapesFromTheTheme) {
    const std::pair<WlCursorShape, const char*> shapes[] = {
        {WlCursorShape::Default, "default"}, {WlCursorShape::Crosshair, "crosshair"},
        {WlCursorShape::SizeNwse, "nwse-resize"}, {WlCursorShape::SizeNesw, "nesw-resize"},
        {WlCursorShape::SizeWe, "ew-resize"}, {WlCursorShape::SizeNs, "ns-resize"},
        {WlCursorShape::Move, "move"}, {WlCursorShape::Text, "text"}};
    ASSERT_TRUE(m_pointer.Move(100, 50));
    ASSERT_TRUE(WaitFor([&] { return !m_pointerEvents.empty(); }));
    for (const auto& [shape, name] : shapes) {
        SCOPED_TRACE(name);
        // Adwaita (Debian's default theme) has every freedesktop name.
        EXPECT_EQ(m_input->CursorName(shape), name);
        m_input->SetCursor(shape);
    }
    EXPECT_TRUE(m_connection->Roundtrip());
}

}  // namespace
}  // namespace platform::wayland
