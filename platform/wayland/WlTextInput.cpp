// Implements WlTextInput.h on zwp_text_input_v3 (version 1).
#include "platform/wayland/WlTextInput.h"

#include <wayland-client.h>

#include <algorithm>

#include "platform/WideUtf8.h"
#include "wayland/protocols/text-input-unstable-v3-client-protocol.h"

namespace platform::wayland {

std::size_t PreeditCaret(const std::string& utf8, int cursorByte) {
    if (cursorByte < 0 || std::size_t(cursorByte) >= utf8.size()) return Utf8ToWide(utf8).size();
    // An offset inside a character counts that character as before the caret.
    std::size_t end = std::size_t(cursorByte);
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    return Utf8ToWide(utf8.substr(0, end)).size();
}

struct CWlTextInput::Listeners {
    static CWlTextInput* Self(void* data) { return static_cast<CWlTextInput*>(data); }

    // A surface the program destroyed itself took the focus along without a leave.
    static void Enter(void* data, zwp_text_input_v3*, wl_surface* surface) {
        Self(data)->MoveFocus(surface);
    }
    static void Leave(void* data, zwp_text_input_v3*, wl_surface*) {
        Self(data)->MoveFocus(nullptr);
    }
    static void PreeditString(void* data, zwp_text_input_v3*, const char* text, int32_t cursorBegin,
                              int32_t /*cursorEnd*/) {
        CWlTextInput* self = Self(data);
        self->m_pendingPreedit = text ? text : "";
        self->m_nPendingCursor = cursorBegin;
    }
    static void CommitString(void* data, zwp_text_input_v3*, const char* text) {
        Self(data)->m_pendingCommit = text ? text : "";
    }
    // The program tells no surrounding text, so the input method has none to delete.
    static void DeleteSurroundingText(void*, zwp_text_input_v3*, uint32_t, uint32_t) {}
    // A done whose serial is behind the program's commits is applied all the same, as the
    // protocol asks.
    static void Done(void* data, zwp_text_input_v3*, uint32_t /*serial*/) {
        Self(data)->ApplyDone();
    }

    static const zwp_text_input_v3_listener kListener;
};

const zwp_text_input_v3_listener CWlTextInput::Listeners::kListener = {
    Enter, Leave, PreeditString, CommitString, DeleteSurroundingText, Done};

std::unique_ptr<CWlTextInput> CWlTextInput::Create(CWlConnection& connection) {
    if (!connection.TextInputManager() || !connection.Seat()) return nullptr;
    std::unique_ptr<CWlTextInput> input(new CWlTextInput(connection));
    input->m_pTextInput =
        zwp_text_input_manager_v3_get_text_input(connection.TextInputManager(), connection.Seat());
    zwp_text_input_v3_add_listener(input->m_pTextInput, &Listeners::kListener, input.get());
    return input;
}

CWlTextInput::~CWlTextInput() {
    if (m_pTextInput) zwp_text_input_v3_destroy(m_pTextInput);
}

void CWlTextInput::Commit() {
    zwp_text_input_v3_commit(m_pTextInput);
    wl_display_flush(m_connection.Display());
}

void CWlTextInput::Enable(const RECT& caret) {
    if (!m_pFocused) return;
    if (m_bEnabled && m_caretSent == caret) return;
    if (!m_bEnabled) {
        // Enabling starts afresh: the content type and the caret follow it in one commit.
        zwp_text_input_v3_enable(m_pTextInput);
        zwp_text_input_v3_set_content_type(m_pTextInput, ZWP_TEXT_INPUT_V3_CONTENT_HINT_MULTILINE,
                                           ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
        m_bEnabled = true;
    }
    zwp_text_input_v3_set_cursor_rectangle(m_pTextInput, caret.left, caret.top,
                                           std::max(1, int(caret.right - caret.left)),
                                           std::max(1, int(caret.bottom - caret.top)));
    m_caretSent = caret;
    Commit();
}

void CWlTextInput::MoveFocus(wl_surface* surface) {
    // Disabled even where the compositor has let it go already, so that the next enable
    // is a new one for the compositor too.
    Disable();
    m_pFocused = surface;
    if (onFocusChanged) onFocusChanged();
}

void CWlTextInput::Disable() {
    DropPreedit();
    if (!m_bEnabled) return;
    zwp_text_input_v3_disable(m_pTextInput);
    m_bEnabled = false;
    m_caretSent.reset();
    Commit();
}

void CWlTextInput::DropPreedit() {
    if (m_shownPreedit.empty()) return;
    m_shownPreedit.clear();
    m_nShownCursor = 0;
    if (onPreedit) onPreedit(std::wstring(), 0);
}

void CWlTextInput::ApplyDone() {
    // The pending state goes back to its initial values: no pre-edit, nothing typed.
    const std::string committed = std::move(m_pendingCommit);
    const std::string preedit = std::move(m_pendingPreedit);
    const int cursor = m_nPendingCursor;
    m_pendingCommit.clear();
    m_pendingPreedit.clear();
    m_nPendingCursor = 0;
    if (!m_bEnabled) return;  // what was under way when the box lost the edit
    // The old pre-edit makes way for the typed text, the new one follows it.
    if (!committed.empty()) {
        DropPreedit();
        if (onCommit) onCommit(Utf8ToWide(committed));
    }
    if (preedit == m_shownPreedit && cursor == m_nShownCursor) return;
    m_shownPreedit = preedit;
    m_nShownCursor = cursor;
    if (onPreedit) onPreedit(Utf8ToWide(preedit), PreeditCaret(preedit, cursor));
}

}  // namespace platform::wayland
