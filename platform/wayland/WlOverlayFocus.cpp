// Implements the overlay's keyboard focus of WaylandBackend.h. The overlay asks for the
// keyboard exclusively, so a user cannot move it elsewhere; the compositor may still do so
// on its own (sway, as an output is plugged in). The overlay then asks for it once more,
// and only when the compositor has answered that request without giving it back (another
// exclusive surface holds it, a screen locker's) has the capture lost activation.
#include <wayland-client.h>

#include "platform/wayland/WaylandBackend.h"

namespace platform::wayland {

namespace {

constexpr wl_callback_listener kAnswerListener = {
    [](void* data, wl_callback*, uint32_t) {
        static_cast<WaylandBackend*>(data)->OnKeyboardAnswer();
    }};

}  // namespace

void WaylandBackend::AskForKeyboardBack(WlWindow& overlay) {
    if (overlay.overlay->Behind()) {
        // Let go of on purpose, for another program's dialog.
        overlay.window->OnActivate(false);
        return;
    }
    if (m_pKeyboardAnswer) return;  // asked already
    if (!overlay.overlay->AskForKeyboard()) {
        overlay.window->OnActivate(false);
        return;
    }
    // Its done comes after whatever the compositor did about the request.
    m_pKeyboardAnswer = wl_display_sync(m_connection->Display());
    wl_callback_add_listener(m_pKeyboardAnswer, &kAnswerListener, this);
    wl_display_flush(m_connection->Display());
}

void WaylandBackend::OnKeyboardAnswer() {
    ForgetKeyboardQuestion();
    WlWindow* overlay = ShownOverlay();
    if (overlay && !(m_input->HasKeyboardFocus() &&
                     overlay->overlay->OwnsSurface(m_input->KeyboardSurface())))
        overlay->window->OnActivate(false);
}

void WaylandBackend::ForgetKeyboardQuestion() {
    if (m_pKeyboardAnswer) wl_callback_destroy(m_pKeyboardAnswer);
    m_pKeyboardAnswer = nullptr;
}

}  // namespace platform::wayland
