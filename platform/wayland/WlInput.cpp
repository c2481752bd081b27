// Implements WlInput.h: wl_pointer and wl_keyboard of the first seat, xkbcommon for keymaps
// and compose, a timerfd for key repeat, wayland-cursor for the pointer's images.
#include "platform/wayland/WlInput.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::wayland {

namespace {

// Theme names for each shape, the freedesktop name first, then older X11 names.
const char* const* CursorNames(WlCursorShape shape) {
    // Each list ends in nullptr because FindCursor walks it until it meets one; it takes the first
    // name the theme has, so the order is the order of preference. The arrays are static, so the
    // pointers handed out stay valid after the return, which CursorName relies on.
    static const char* const kDefault[] = {"default", "left_ptr", nullptr};
    static const char* const kCrosshair[] = {"crosshair", "cross", "tcross", nullptr};
    static const char* const kNwse[] = {"nwse-resize", "size_fdiag", "bottom_right_corner", nullptr};
    static const char* const kNesw[] = {"nesw-resize", "size_bdiag", "bottom_left_corner", nullptr};
    static const char* const kWe[] = {"ew-resize", "size_hor", "sb_h_double_arrow", nullptr};
    static const char* const kNs[] = {"ns-resize", "size_ver", "sb_v_double_arrow", nullptr};
    static const char* const kMove[] = {"move", "fleur", "all-scroll", nullptr};
    static const char* const kText[] = {"text", "xterm", nullptr};
    switch (shape) {
        case WlCursorShape::Crosshair: return kCrosshair;
        case WlCursorShape::SizeNwse: return kNwse;
        case WlCursorShape::SizeNesw: return kNesw;
        case WlCursorShape::SizeWe: return kWe;
        case WlCursorShape::SizeNs: return kNs;
        case WlCursorShape::Move: return kMove;
        case WlCursorShape::Text: return kText;
        case WlCursorShape::Default: break;
    }
    // Default breaks out of the switch to here, so a value without its own case also gets the
    // plain arrow names.
    return kDefault;
}

// release (seat version 3) tells the compositor; older seats only let the proxy go.
void ReleasePointer(wl_pointer* pointer) {
    // The release request exists only from version 3 of the interface; sending it to an older
    // object would be a protocol error, which ends the whole connection.
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) wl_pointer_release(pointer);
    else wl_pointer_destroy(pointer);
}
void ReleaseKeyboard(wl_keyboard* keyboard) {
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
}

// Follows the POSIX precedence: LC_ALL beats LC_CTYPE, which beats LANG. A variable that is set
// but empty counts as unset, so LC_ALL="" with LANG=de_DE.UTF-8 gives de_DE.UTF-8.
std::string LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}

// Maps evdev button codes to X11-style numbers. Other buttons, such as the side ones, give 0;
// Button still reports them, but they leave heldButtons alone.
int ButtonNumber(std::uint32_t code) {
    switch (code) {
        case BTN_LEFT: return 1;
        case BTN_MIDDLE: return 2;
        case BTN_RIGHT: return 3;
    }
    return 0;
}

}  // namespace

// The listeners' static functions receive this object as their data pointer, so it has to stay at
// one address while the proxies live. Pointer and keyboard state meet here: Emit stamps pointer
// events with the keyboard's modifiers.
struct CWlInput::Impl {
    CWlConnection& connection;
    SurfaceMapper mapSurface;
    int cursorScale = 1;
    // Set by the constructor before any listener is added; Emit and EmitKey use it without a null
    // check.
    CWlInput* owner = nullptr;

    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_surface* pointerSurface = nullptr;  // ours under the pointer, else null
    // wl_pointer.set_cursor must carry the serial of the latest enter, so it is kept apart from
    // inputSerial, which presses overwrite.
    std::uint32_t enterSerial = 0;
    std::uint32_t inputSerial = 0;  // of the last press or keyboard enter
    // Filled by mapSurface in Map. Leave, button and wheel events carry no position on the wire
    // and report this one.
    POINT lastPoint;
    // The bits of WlPointerEvent::buttons: 1 left, 2 middle, 4 right.
    unsigned heldButtons = 0;

    // Loaded by the first FindCursor call and kept; it owns the cursor images and their buffers.
    wl_cursor_theme* cursorTheme = nullptr;
    // One surface serves all shapes; ShowCursor attaches another buffer to it when the shape
    // changes.
    wl_surface* cursorSurface = nullptr;
    WlCursorShape cursorShape = WlCursorShape::Default;

    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    // Null until the compositor has sent a usable keymap, and set together with keymap. Key,
    // Modifiers and OnRepeatTimer test it before they use either.
    xkb_state* state = nullptr;
    xkb_compose_table* composeTable = nullptr;
    xkb_compose_state* compose = nullptr;
    // The compose table is read at the first key press, not at the start, where the
    // capture is waited for.
    std::string composeLocale;
    // Means that loading was tried, not that it succeeded; compose stays null when the locale has
    // no table.
    bool composeLoaded = false;
    bool keyboardFocus = false;
    wl_surface* keyboardSurface = nullptr;  // ours with the keyboard
    int repeatRate = 25, repeatDelay = 600;  // until the compositor says otherwise
    int repeatFd = -1;
    std::uint32_t repeatKey = 0;             // evdev code of the key repeating; 0: none

    Impl(CWlConnection& c, SurfaceMapper m, int scale) : connection(c), mapSurface(std::move(m)),
                                                         cursorScale(scale) {}

    // Completes an event from the shared state, so callers must update heldButtons first for the
    // event to show what is held after it. The surface is filled in only when the caller left it
    // null, which Leave depends on.
    void Emit(WlPointerEvent event) {
        event.buttons = heldButtons;
        event.modifiers = Modifiers();
        if (!event.surface) event.surface = pointerSurface;
        if (owner->onPointer) owner->onPointer(event);
    }
    unsigned Modifiers() const {
        // The pointer can act before a keymap arrives or on a seat without a keyboard; no
        // modifiers are reported then.
        if (!state) return 0;
        unsigned modifiers = 0;
        // The call returns 1 for active, 0 for inactive and -1 when the keymap has no such
        // modifier, so a plain truth test would take -1 for a held key.
        if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
            modifiers |= kWlShift;
        if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
            modifiers |= kWlControl;
        if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
            modifiers |= kWlAlt;
        return modifiers;
    }

    // Seat.
    void Capabilities(std::uint32_t caps) {
        wl_seat* seat = connection.Seat();
        // The compositor sends the full set each time, not the change. Comparing it with the proxy
        // we hold makes a repeated set harmless: a second pointer is never requested while one
        // exists.
        if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
            pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(pointer, &kPointerListener, this);
        } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer) {
            ReleasePointer(pointer);
            pointer = nullptr;
            pointerSurface = nullptr;
        }
        if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
            keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(keyboard, &kKeyboardListener, this);
        } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard) {
            ReleaseKeyboard(keyboard);
            keyboard = nullptr;
            // No release event can come from a keyboard that is gone, so a key held at that moment
            // would repeat on without this.
            StopRepeat();
        }
    }

    // Pointer.
    bool Map(wl_fixed_t x, wl_fixed_t y) {
        // The null test comes first, so the mapper is not asked about a surface while the pointer
        // is on none of ours.
        return pointerSurface &&
               mapSurface(pointerSurface, wl_fixed_to_double(x), wl_fixed_to_double(y), lastPoint);
    }
    static void Enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                      wl_fixed_t x, wl_fixed_t y) {
        auto* self = static_cast<Impl*>(data);
        // Set before Map, which reads it, and taken back below when the mapper refuses the
        // surface. Every later handler then drops its events until the next enter.
        self->pointerSurface = surface;
        self->enterSerial = serial;
        if (!self->Map(x, y)) {
            self->pointerSurface = nullptr;
            return;
        }
        // The protocol leaves the pointer's image undefined after an enter, so the current shape
        // is set anew each time.
        self->ShowCursor();
        self->Emit({WlPointerEvent::Kind::Enter, self->lastPoint});
    }
    static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
        auto* self = static_cast<Impl*>(data);
        if (!self->pointerSurface || self->pointerSurface != surface) return;
        // Cleared before Emit, so the event needs its surface set by hand below. heldButtons is
        // cleared too: the releases may go elsewhere, and the leave event reports no button as
        // held.
        self->pointerSurface = nullptr;
        self->heldButtons = 0;
        WlPointerEvent leave{WlPointerEvent::Kind::Leave, self->lastPoint};
        leave.surface = surface;
        self->Emit(leave);
    }
    static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        auto* self = static_cast<Impl*>(data);
        if (self->Map(x, y)) self->Emit({WlPointerEvent::Kind::Motion, self->lastPoint});
    }
    static void Button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                       std::uint32_t code, std::uint32_t state) {
        auto* self = static_cast<Impl*>(data);
        if (!self->pointerSurface) return;
        const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
        // Stored before Emit, so a handler that calls LastInputSerial during the event gets this
        // press. Releases do not count.
        if (down) self->inputSerial = serial;
        WlPointerEvent event{down ? WlPointerEvent::Kind::ButtonDown
                                  : WlPointerEvent::Kind::ButtonUp,
                             self->lastPoint, ButtonNumber(code)};
        event.timeMs = time;
        // Button numbers become bits: left 1, middle 2, right 4. With left held, pressing right
        // gives 1 | 4 = 5, and releasing left then leaves 4. Other buttons give 0 and change
        // nothing.
        const unsigned bit = event.button == 1 ? 1u : event.button == 2 ? 2u : event.button == 3 ? 4u : 0u;
        if (down) self->heldButtons |= bit;
        else self->heldButtons &= ~bit;
        self->Emit(event);
    }
    static void Axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
        auto* self = static_cast<Impl*>(data);
        if (!self->pointerSurface || axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
        // Wheels move 10 logical units a notch; downwards is positive on Wayland.
        WlPointerEvent event{WlPointerEvent::Kind::Wheel, self->lastPoint};
        // One notch down is 10.0 units: 10 * 12 = 120, negated to -120, since the event counts
        // away from the user as positive. The cast cuts off fractions, and a movement that comes
        // to 0 is not sent.
        event.wheel = -int(wl_fixed_to_double(value) * 12.0);
        if (event.wheel != 0) self->Emit(event);
    }
    // These events are not used, but libwayland aborts the program when an event arrives whose
    // listener entry is null, so each needs a function. Motion, buttons and scrolling are passed
    // on at once rather than gathered until the frame event.
    static void Frame(void*, wl_pointer*) {}
    static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, int32_t) {}
    static void AxisValue120(void*, wl_pointer*, std::uint32_t, int32_t) {}

    void ShowCursor() {
        // With the pointer elsewhere there is nothing to set; cursorShape keeps the choice, and
        // the next Enter shows it.
        if (!pointer || !pointerSurface) return;
        wl_cursor_image* image = nullptr;
        // Only the first image is used, so an animated cursor stands still.
        if (wl_cursor* cursor = FindCursor(cursorShape)) image = cursor->images[0];
        if (!image) {
            // A null surface hides the pointer, which is what happens when the theme has none of
            // the shape's names.
            wl_pointer_set_cursor(pointer, enterSerial, nullptr, 0, 0);
            return;
        }
        if (!cursorSurface) cursorSurface = wl_compositor_create_surface(connection.Compositor());
        // The theme was loaded at size * cursorScale pixels. With size 24 and scale 2 the image is
        // 48 pixels wide, and this scale makes the compositor show it 24 logical units wide.
        wl_surface_set_buffer_scale(cursorSurface, cursorScale);
        // The buffer belongs to the cursor theme and must not be destroyed here.
        wl_surface_attach(cursorSurface, wl_cursor_image_get_buffer(image), 0, 0);
        // Damage is given in buffer pixels, which is the unit of the image's width and height.
        wl_surface_damage_buffer(cursorSurface, 0, 0, int32_t(image->width), int32_t(image->height));
        wl_surface_commit(cursorSurface);
        // The hotspot is expected in surface units while the image gives it in pixels: 10 pixels
        // at scale 2 become 5.
        wl_pointer_set_cursor(pointer, enterSerial, cursorSurface,
                              int32_t(image->hotspot_x) / cursorScale,
                              int32_t(image->hotspot_y) / cursorScale);
    }
    // Returns null when no theme loads or none of the names is in it; found is written only on
    // success. The result belongs to the theme.
    wl_cursor* FindCursor(WlCursorShape shape, const char** found = nullptr) {
        if (!cursorTheme) {
            const char* theme = std::getenv("XCURSOR_THEME");
            const char* sizeText = std::getenv("XCURSOR_SIZE");
            // atoi gives 0 for text that is no number, so unset, malformed and negative sizes all
            // end up as 24.
            int size = sizeText ? std::atoi(sizeText) : 0;
            if (size <= 0) size = 24;
            // A null name asks the library for its default theme; an empty XCURSOR_THEME is
            // treated the same way. The size is in pixels, hence the factor.
            cursorTheme = wl_cursor_theme_load(theme && *theme ? theme : nullptr,
                                               size * cursorScale, connection.Shm());
            if (!cursorTheme) return nullptr;
        }
        for (const char* const* name = CursorNames(shape); *name; ++name) {
            if (wl_cursor* cursor = wl_cursor_theme_get_cursor(cursorTheme, *name)) {
                if (found) *found = *name;
                return cursor;
            }
        }
        return nullptr;
    }

    // Keyboard.
    static void Keymap(void* data, wl_keyboard*, std::uint32_t format, int32_t fd,
                       std::uint32_t size) {
        auto* self = static_cast<Impl*>(data);
        // The descriptor is ours in every case, so each path out of this function closes it.
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            close(fd);
            return;
        }
        // Seat version 7 and later require a private mapping.
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        // The mapping stays valid after its descriptor is closed.
        close(fd);
        if (map == MAP_FAILED) return;
        xkb_keymap* keymap = xkb_keymap_new_from_string(
            self->xkb, static_cast<const char*>(map), XKB_KEYMAP_FORMAT_TEXT_V1,
            XKB_KEYMAP_COMPILE_NO_FLAGS);
        munmap(map, size);
        // The new keymap and state are both built before the old ones are touched, so a failure at
        // any step leaves the previous pair working.
        if (!keymap) return;
        xkb_state* state = xkb_state_new(keymap);
        if (!state) {
            xkb_keymap_unref(keymap);
            return;
        }
        // repeatKey is a raw key code that may mean another key under the new keymap, so a running
        // repeat ends here.
        self->StopRepeat();
        if (self->state) xkb_state_unref(self->state);
        if (self->keymap) xkb_keymap_unref(self->keymap);
        self->keymap = keymap;
        self->state = state;
    }
    static void KeyboardEnter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface,
                              wl_array*) {
        auto* self = static_cast<Impl*>(data);
        POINT unused;
        // Position 0, 0 serves only to ask whether the surface is ours; the point goes to a
        // throwaway so that lastPoint stays the pointer's.
        if (!self->mapSurface(surface, 0, 0, unused)) return;
        self->inputSerial = serial;
        self->keyboardFocus = true;
        self->keyboardSurface = surface;
        if (self->owner->onKeyboardFocus) self->owner->onKeyboardFocus(true);
    }
    static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
        auto* self = static_cast<Impl*>(data);
        // Comes before the focus test, so a repeat ends whichever surface is being left.
        self->StopRepeat();
        if (!self->keyboardFocus) return;
        self->keyboardFocus = false;
        // A surface the program destroyed itself (its overlay replaced by a new one) leaves
        // with a null surface: that is no loss of the keyboard to someone else.
        const bool taken = surface && surface == self->keyboardSurface;
        self->keyboardSurface = nullptr;
        if (taken && self->owner->onKeyboardFocus) self->owner->onKeyboardFocus(false);
    }
    static void Key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
                    std::uint32_t state) {
        auto* self = static_cast<Impl*>(data);
        if (!self->state || !self->keyboardFocus) return;
        const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
        // Stored before EmitKey so that a key handler reading LastInputSerial sees this press.
        if (down) self->inputSerial = serial;
        self->EmitKey(key, down, false);
        // A rate above 0 is also what ArmRepeat needs for its division. The keymap decides which
        // keys repeat: Shift normally does not, so pressing it while a letter is held leaves the
        // letter repeating.
        if (down && self->repeatRate > 0 && xkb_keymap_key_repeats(self->keymap, key + 8)) {
            // The latest repeating key takes over from an earlier one still held.
            self->repeatKey = key;
            self->ArmRepeat();
        } else if (!down && key == self->repeatKey) {
            // Only the release of the repeating key stops the timer: with A held and then B,
            // letting go of A leaves B repeating.
            self->StopRepeat();
        }
    }
    static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
        auto* self = static_cast<Impl*>(data);
        // The compositor does the modifier tracking, so the state is set from its masks and never
        // from single key events. The two zeros are the depressed and latched layouts; the group
        // goes in as the locked layout.
        if (self->state) xkb_state_update_mask(self->state, depressed, latched, locked, 0, 0, group);
    }
    static void RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
        auto* self = static_cast<Impl*>(data);
        // New values take effect at the next press; a timer already running keeps its old timing
        // unless the rate turns repeat off.
        self->repeatRate = rate;
        self->repeatDelay = delay;
        if (rate <= 0) self->StopRepeat();
    }

    // Serves real key events and timer repeats alike. It requires state to be non-null, which both
    // callers check.
    void EmitKey(std::uint32_t key, bool down, bool repeat) {
        // XKB key codes are evdev codes plus 8: evdev 30 (KEY_A) is 38 in the keymap.
        const xkb_keycode_t code = key + 8;
        WlKeyEvent event;
        event.down = down;
        event.repeat = repeat;
        event.keysym = xkb_state_key_get_one_sym(state, code);
        event.modifiers = Modifiers();
        // TextOf takes the keysym by reference and may replace it with the composed one, so it has
        // to run before the event is handed out. A release carries no text.
        if (down) event.text = TextOf(code, event.keysym, repeat);
        if (owner->onKey) owner->onKey(event);
    }
    void LoadCompose() {
        // Set before anything can fail, so a locale without a table is not looked up again at each
        // press.
        composeLoaded = true;
        if (!xkb) return;
        composeTable = xkb_compose_table_new_from_locale(xkb, composeLocale.c_str(),
                                                         XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (composeTable) compose = xkb_compose_state_new(composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    // The text a press types: compose sequences swallow their keys until they complete.
    std::string TextOf(xkb_keycode_t code, xkb_keysym_t& keysym, bool repeat) {
        // Zero-filled, so a key that types nothing leaves an empty string, which the test for
        // control characters also turns away.
        char buffer[64] = {};
        if (!composeLoaded) LoadCompose();
        // Repeats are not fed, or holding a dead key would advance the sequence by itself.
        // Modifier keysyms such as Shift are ignored by the feed and leave a sequence as it is, so
        // a capital can follow a dead key.
        if (compose && !repeat && xkb_compose_state_feed(compose, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
            switch (xkb_compose_state_get_status(compose)) {
                case XKB_COMPOSE_COMPOSING:
                    // For dead acute and then e, the first press ends here with no text, and the
                    // second reaches the composed case with é and its keysym.
                    return {};
                case XKB_COMPOSE_COMPOSED:
                    xkb_compose_state_get_utf8(compose, buffer, sizeof buffer);
                    keysym = xkb_compose_state_get_one_sym(compose);
                    xkb_compose_state_reset(compose);
                    return buffer;
                case XKB_COMPOSE_CANCELLED:
                    // The key that broke the sequence types nothing either; its event still goes
                    // out with its own keysym.
                    xkb_compose_state_reset(compose);
                    return {};
                case XKB_COMPOSE_NOTHING:
                    // The key belongs to no sequence and is typed as usual below.
                    break;
            }
        }
        xkb_state_key_get_utf8(state, code, buffer, sizeof buffer);
        // Control characters (Escape, Backspace, Control+letter) are keys, not text.
        if (static_cast<unsigned char>(buffer[0]) < 0x20 || buffer[0] == 0x7F) return {};
        // The unsigned comparison above matters for text beyond ASCII: é starts with byte 0xC3,
        // which as a signed char would be negative and count as a control character.
        return buffer;
    }

    // Requires repeatRate above 0. Setting the timer again replaces the earlier timing and drops
    // expirations not yet read, so nothing is left over from the previous key.
    void ArmRepeat() {
        itimerspec timing{};
        // A delay of 600 ms gives 0 s and 600000000 ns; 1500 ms gives 1 s and 500000000 ns.
        timing.it_value.tv_sec = repeatDelay / 1000;
        timing.it_value.tv_nsec = long(repeatDelay % 1000) * 1000000L;
        // 25 keys a second give 40000000 ns, one repeat every 40 ms. At 1 a second the interval is
        // a full 1000000000 ns, which tv_nsec may not hold, hence the split into seconds and the
        // rest.
        const long interval = 1000000000L / repeatRate;
        timing.it_interval.tv_sec = interval / 1000000000L;
        timing.it_interval.tv_nsec = interval % 1000000000L;
        timerfd_settime(repeatFd, 0, &timing, nullptr);
    }
    void StopRepeat() {
        // Clearing the key also ends the loop in OnRepeatTimer when a key handler causes the stop
        // while several repeats are being sent.
        repeatKey = 0;
        // An all-zero time disarms a timerfd.
        itimerspec timing{};
        if (repeatFd >= 0) timerfd_settime(repeatFd, 0, &timing, nullptr);
    }

    static const wl_pointer_listener kPointerListener;
    static const wl_keyboard_listener kKeyboardListener;
};

// Entries are matched by position, so their order must be that of the events in the protocol. The
// tables are static because libwayland keeps only the pointer to them.
const wl_pointer_listener CWlInput::Impl::kPointerListener = {
    Enter, Leave, Motion, Button, Axis, Frame, AxisSource, AxisStop, AxisDiscrete,
    AxisValue120};
const wl_keyboard_listener CWlInput::Impl::kKeyboardListener = {
    Keymap, KeyboardEnter, KeyboardLeave, Key, Modifiers, RepeatInfo};

CWlInput::CWlInput(CWlConnection& connection, SurfaceMapper mapSurface, int cursorScale,
                   const std::string& locale)
    : m_impl(std::make_unique<Impl>(connection, std::move(mapSurface), cursorScale)) {
    // Owner, xkb context, locale and timer are all in place before Capabilities adds the listeners
    // that use them.
    m_impl->owner = this;
    m_impl->xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    m_impl->composeLocale = locale.empty() ? LocaleFromEnvironment() : locale;
    m_impl->repeatFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    // The callback holds a bare pointer to Impl, so the destructor has to clear it.
    connection.onSeatCapabilities = [impl = m_impl.get()](std::uint32_t caps) {
        impl->Capabilities(caps);
    };
    // Takes up the devices the connection already knows of; the callback above handles changes
    // after that.
    m_impl->Capabilities(connection.SeatCapabilities());
}

CWlInput::~CWlInput() {
    Impl& impl = *m_impl;
    // First, so that no capability change can reach Impl while it is taken apart. The connection
    // is held by reference and must outlive this object.
    impl.connection.onSeatCapabilities = nullptr;
    if (impl.pointer) ReleasePointer(impl.pointer);
    if (impl.keyboard) ReleaseKeyboard(impl.keyboard);
    if (impl.cursorSurface) wl_surface_destroy(impl.cursorSurface);
    if (impl.cursorTheme) wl_cursor_theme_destroy(impl.cursorTheme);
    if (impl.compose) xkb_compose_state_unref(impl.compose);
    if (impl.composeTable) xkb_compose_table_unref(impl.composeTable);
    if (impl.state) xkb_state_unref(impl.state);
    if (impl.keymap) xkb_keymap_unref(impl.keymap);
    if (impl.xkb) xkb_context_unref(impl.xkb);
    if (impl.repeatFd >= 0) close(impl.repeatFd);
}

bool CWlInput::HasKeyboardFocus() const { return m_impl->keyboardFocus; }

std::uint32_t CWlInput::LastInputSerial() const { return m_impl->inputSerial; }
wl_surface* CWlInput::KeyboardSurface() const { return m_impl->keyboardSurface; }
int CWlInput::RepeatRate() const { return m_impl->repeatRate; }
int CWlInput::RepeatDelay() const { return m_impl->repeatDelay; }
// It is -1 when the timer could not be created.
int CWlInput::RepeatFd() const { return m_impl->repeatFd; }

// Sends the presses that are due. At 40 ms a period, a wake-up 120 ms late can find 3 or 4
// expirations and sends as many repeats.
void CWlInput::OnRepeatTimer() {
    std::uint64_t expirations = 0;
    // Reading resets the count. The descriptor does not block, so if the repeat was stopped or set
    // anew after it became readable, the read fails and nothing is sent.
    if (read(m_impl->repeatFd, &expirations, sizeof expirations) != sizeof expirations) return;
    if (!m_impl->repeatKey || !m_impl->state || !m_impl->keyboardFocus) return;
    // A loaded machine may wake late: one repeat per period passed, as the user saw it.
    for (std::uint64_t i = 0; i < expirations && m_impl->repeatKey; ++i)
        m_impl->EmitKey(m_impl->repeatKey, true, true);
}

void CWlInput::SetCursor(WlCursorShape shape) {
    m_impl->cursorShape = shape;
    m_impl->ShowCursor();
}

// Loads the theme if need be but leaves the shown cursor as it is.
std::string CWlInput::CursorName(WlCursorShape shape) {
    const char* found = nullptr;
    return m_impl->FindCursor(shape, &found) ? found : "";
}

}  // namespace platform::wayland
