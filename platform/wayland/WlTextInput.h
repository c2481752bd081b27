// CWlTextInput: typing through an input method (fcitx5, ibus) on Wayland, with the seat's
// zwp_text_input_v3. The compositor gives the text-input focus to the program's surface
// that has the keyboard (sway only while an input method runs); the program enables the
// text input there while a text box has the edit, and tells where its caret is (the input
// method puts its candidates beside it). The input method's text then comes back at each
// of its commits: what it typed, then the text it is composing (the pre-edit), which the
// box shows at its caret until it is typed or dropped.
//
// Without the protocol, or without an input method, nothing of this happens and keys
// arrive through wl_keyboard as always (with a running input method they may arrive there
// too: those it does not want it passes on).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/WinTypes.h"
#include "platform/wayland/WlConnection.h"

struct wl_surface;
struct zwp_text_input_v3;

namespace platform::wayland {

class CWlTextInput {
public:
    // Null when the compositor offers no text input or the session has no seat.
    static std::unique_ptr<CWlTextInput> Create(CWlConnection& connection);
    ~CWlTextInput();
    CWlTextInput(const CWlTextInput&) = delete;
    CWlTextInput& operator=(const CWlTextInput&) = delete;

    // The program's surface with the text-input focus; null when none has it.
    wl_surface* FocusedSurface() const { return m_pFocused; }
    // Runs after the focus came or went (a pre-edit shown dropped first, and the text
    // input disabled: enable it again on the new surface).
    std::function<void()> onFocusChanged;
    // At each commit of the input method, in this order: the text it typed (not called
    // when none), then the pre-edit when it changed: its text (empty: none any more) and
    // the caret within it.
    std::function<void(const std::wstring& text)> onCommit;
    std::function<void(const std::wstring& text, std::size_t caret)> onPreedit;

    // Enables the text input on the focused surface (nothing without one) with the caret's
    // rectangle in that surface's local coordinates; when it is enabled already, only a
    // moved caret is told.
    void Enable(const RECT& caret);
    // The text box lost the edit: the input method stops, a pre-edit shown is dropped.
    void Disable();

private:
    struct Listeners;
    explicit CWlTextInput(CWlConnection& connection) : m_connection(connection) {}
    void Commit();
    // Disables the text input, then the focus is on surface (null: on none).
    void MoveFocus(wl_surface* surface);
    // The pre-edit shown is dropped, telling onPreedit.
    void DropPreedit();
    void ApplyDone();

    CWlConnection& m_connection;
    zwp_text_input_v3* m_pTextInput = nullptr;
    wl_surface* m_pFocused = nullptr;
    bool m_bEnabled = false;
    std::optional<RECT> m_caretSent;  // the rectangle last committed while enabled
    // Double-buffered by the protocol: what came since the last done event.
    std::string m_pendingPreedit;
    int m_nPendingCursor = 0;
    std::string m_pendingCommit;
    // What the box shows now.
    std::string m_shownPreedit;
    int m_nShownCursor = 0;
};

// The caret's place (in UTF-32 characters) within a pre-edit, from the byte offset the
// protocol gives; -1 (or an offset past the text) puts it at the end.
std::size_t PreeditCaret(const std::string& utf8, int cursorByte);

}  // namespace platform::wayland
