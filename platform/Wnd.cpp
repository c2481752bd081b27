// CWnd's portable side: the handle, the title and the registry; everything native is the
// backend's (Backend.h).
#include "platform/Wnd.h"

#include "platform/Backend.h"
#include "platform/WindowRegistry.h"

namespace platform {

CWnd::CWnd() = default;

// The derived part is already gone here, so a handler called during this teardown reaches CWnd's
// empty version. After an earlier DestroyWindow this does nothing.
CWnd::~CWnd() { DestroyWindow(); }

bool CWnd::CreateWnd(WindowKind kind, const RECT& rect, const std::wstring& title) {
    if (m_impl) return false;
    m_impl = CurrentBackend().CreateNativeWindow(*this, kind, rect);
    if (!m_impl) return false;
    // The handle is given out only once the native window exists, so a failed creation leaves it 0
    // with nothing to unregister.
    m_hWnd = RegisterWindow(this);
    SetWindowText(title);
    return true;
}

void CWnd::DestroyWindow() {
    if (!m_impl) return;
    // The handle goes first and m_impl last: the backend still needs the native side that m_impl
    // owns while it takes the window down.
    UnregisterWindow(m_hWnd);
    m_hWnd = 0;
    CurrentBackend().DestroyNativeWindow(*this);
    m_impl.reset();
}

void CWnd::ShowWindow(bool activate) {
    if (m_impl) CurrentBackend().ShowWindow(*this, activate);
}

void CWnd::HideWindow() {
    if (m_impl) CurrentBackend().HideWindow(*this);
}

bool CWnd::IsWindowVisible() const { return m_impl && CurrentBackend().IsWindowVisible(*this); }

bool CWnd::IsIconic() const { return m_impl && CurrentBackend().IsIconic(*this); }

void CWnd::SetForegroundWindow() {
    if (m_impl) CurrentBackend().SetForegroundWindow(*this);
}

void CWnd::MoveWindow(const RECT& rect) {
    if (m_impl) CurrentBackend().MoveWindow(*this, rect);
}

RECT CWnd::GetWindowRect() const { return m_impl ? CurrentBackend().GetWindowRect(*this) : RECT{}; }

void CWnd::SetWindowText(const std::wstring& title) {
    // Kept even without a native window, though CreateWnd later replaces it with its own title.
    m_strTitle = title;
    if (m_impl) CurrentBackend().SetWindowText(*this, title);
}

void CWnd::SetCursor(CursorId cursor) {
    if (m_impl) CurrentBackend().SetCursor(*this, cursor);
}

// Without a native window the frame is dropped, not remembered, so it has to be set after
// CreateWnd.
void CWnd::SetFrame(const CDib* frame) {
    if (m_impl) CurrentBackend().SetFrame(*this, frame);
}

void CWnd::PushFrame() {
    if (m_impl) CurrentBackend().PushWholeFrame(*this);
}

// The one-element span borrows the caller's rectangle for this call only.
void CWnd::PushFrame(const RECT& dirty) { PushFrame(std::span(&dirty, 1)); }

void CWnd::PushFrame(std::span<const RECT> dirty) {
    if (m_impl) CurrentBackend().PushFrame(*this, dirty);
}

void CWnd::UpdateLayered(const CDib& frame) {
    if (m_impl) CurrentBackend().UpdateLayered(*this, frame);
}

void CWnd::BeginMoveDrag(POINT point) {
    if (m_impl) CurrentBackend().BeginMoveDrag(*this, point);
}

}  // namespace platform
