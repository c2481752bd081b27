// CWlInput: the seat's pointer and keyboard (wl_seat), turned into the program's terms.
// Pointer positions arrive in logical units on one of the overlay's surfaces and leave in
// frame pixels (WlVirtualScreen.h); keys go through the compositor's xkb keymap, the
// locale's compose table (dead keys) and repeat at the rate and delay the compositor
// gives; the pointer shows shapes from the cursor theme (XCURSOR_THEME, XCURSOR_SIZE).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "platform/wayland/WlConnection.h"

struct wl_surface;

namespace platform::wayland {

enum WlModifier : unsigned {
    kWlShift = 1,
    kWlControl = 2,
    kWlAlt = 4,
};

struct WlPointerEvent {
    enum class Kind { Enter, Leave, Motion, ButtonDown, ButtonUp, Wheel };
    Kind kind = Kind::Motion;
    POINT point;        // frame pixels; the last known position for Leave and buttons
    int button = 0;     // 1 left, 2 middle, 3 right (others: 0)
    int wheel = 0;      // Wheel: 120 per notch, positive away from the user
    std::uint32_t timeMs = 0;  // the compositor's time of a button event
    unsigned buttons = 0;      // held after the event: 1 left, 2 middle, 4 right
    unsigned modifiers = 0;    // WlModifier bits held on the keyboard
    wl_surface* surface = nullptr;  // the program's surface the event happened on
};

struct WlKeyEvent {
    bool down = true;
    bool repeat = false;  // made by key repeat, not by the user pressing again
    std::uint32_t keysym = 0;
    std::string text;     // UTF-8 typed by the press (composed where compose applies)
    unsigned modifiers = 0;
};

// The pointer shapes the overlay uses, by their cursor-theme names.
enum class WlCursorShape { Default, Crosshair, SizeNwse, SizeNesw, SizeWe, SizeNs, Move, Text };

class CWlInput {
public:
    // mapSurface turns a surface-local logical position on one of the program's surfaces
    // into frame pixels (false: not ours, the event is dropped). locale picks the compose
    // table; empty: the environment's (LC_ALL, LC_CTYPE, LANG). cursorScale: the buffer
    // scale of cursor images (the virtual screen's scale).
    using SurfaceMapper = std::function<bool(wl_surface*, double, double, POINT&)>;
    CWlInput(CWlConnection& connection, SurfaceMapper mapSurface, int cursorScale,
             const std::string& locale = {});
    ~CWlInput();
    CWlInput(const CWlInput&) = delete;
    CWlInput& operator=(const CWlInput&) = delete;

    std::function<void(const WlPointerEvent&)> onPointer;
    std::function<void(const WlKeyEvent&)> onKey;
    // The keyboard came to (true) or left (false) one of the program's surfaces.
    std::function<void(bool)> onKeyboardFocus;

    bool HasKeyboardFocus() const;
    // The serial of the last button or key press on the program's surfaces, or of the
    // keyboard's arrival there: what taking the selection or starting a move needs.
    std::uint32_t LastInputSerial() const;
    // The program's surface that has the keyboard; null when none has.
    wl_surface* KeyboardSurface() const;
    // Key repeat from the compositor: keys per second (0: no repeat) and delay in ms.
    int RepeatRate() const;
    int RepeatDelay() const;
    // A timerfd that becomes readable when a held key repeats; then call OnRepeatTimer.
    int RepeatFd() const;
    void OnRepeatTimer();

    // The pointer's shape over the program's surfaces from now on.
    void SetCursor(WlCursorShape shape);
    // The theme name of the cursor image shown for shape (which may be a fallback name);
    // empty when the theme has none of its names.
    std::string CursorName(WlCursorShape shape);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::wayland
