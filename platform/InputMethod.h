// The input method's side of typing into a window (Chinese through ibus or fcitx, say):
// while the user composes, the text being composed goes to the window's composition
// handler, which shows it at the caret; the composed result arrives as typed text
// (CWnd::OnChar). The window tells where its caret is, so that the input method puts its
// candidate list beside it. A window takes input-method text while it has a handler: it
// sets one when a text box gains the edit and clears it when the box loses it (where the
// platform can, the input method is switched off for it then).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/WinTypes.h"

namespace platform {

class CWnd;

// text: what is being composed (empty when the composition ended or was cancelled);
// caret: the input method's caret within it.
using CompositionHandler = std::function<void(const std::wstring& text, std::size_t caret)>;

// Sets or (with an empty handler) clears the window's composition handler. Without one,
// the input method shows the text being composed in a window of its own.
void SetCompositionHandler(const CWnd& window, CompositionHandler handler);
// The caret in the window's client coordinates: its x (right = x + its width) and its
// line's top and bottom.
void SetCompositionCaret(const CWnd& window, const RECT& caret);

}  // namespace platform
