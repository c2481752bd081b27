// platform/InputMethod.h on Wayland: the overlay's text box takes the input method's text
// through CWlTextInput. The text input is enabled while the window with the composition
// handler is the shown overlay and the compositor gives that overlay's surface both the
// keyboard and the text-input focus; the caret goes to the compositor in the focused
// surface's logical coordinates. The pre-edit goes to the handler, the committed text to
// the window as typed text (CWnd::OnChar), as X11's input method gives it.
#include "platform/Wnd.h"
#include "platform/wayland/WaylandBackend.h"

namespace platform::wayland {

void WaylandBackend::OpenTextInput() {
    m_textInput = CWlTextInput::Create(*m_connection);
    if (!m_textInput) return;
    m_textInput->onFocusChanged = [this] { UpdateTextInput(); };
    m_textInput->onPreedit = [this](const std::wstring& text, std::size_t caret) {
        // A copy: the handler may replace itself.
        const CompositionHandler handler = m_composition.handler;
        if (handler) handler(text, caret);
    };
    m_textInput->onCommit = [this](const std::wstring& text) {
        WlWindow* overlay = ShownOverlay();
        if (overlay && overlay->window == m_composition.window) overlay->window->OnChar(text);
    };
}

void WaylandBackend::UpdateTextInput() {
    if (!m_textInput) return;
    const WlWindow* overlay = ShownOverlay();
    wl_surface* surface = m_textInput->FocusedSurface();
    RECT caret;
    if (m_composition.handler && m_composition.caretKnown && overlay &&
        overlay->window == m_composition.window && surface &&
        surface == m_input->KeyboardSurface() &&
        overlay->overlay->FrameToSurface(surface, m_composition.caret, caret))
        m_textInput->Enable(caret);
    else
        m_textInput->Disable();
}

void WaylandBackend::SetCompositionHandler(const CWnd& window, CompositionHandler handler) {
    if (handler) {
        if (m_composition.window != &window) {
            m_composition = Composition{};
            m_composition.window = &window;
        }
        m_composition.handler = std::move(handler);
    } else if (m_composition.window == &window) {
        m_composition = Composition{};
    }
    UpdateTextInput();
}

void WaylandBackend::SetCompositionCaret(const CWnd& window, const RECT& caret) {
    if (m_composition.window != &window) return;
    m_composition.caret = caret;
    m_composition.caretKnown = true;
    UpdateTextInput();
}

}  // namespace platform::wayland
