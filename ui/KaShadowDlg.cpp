#include "ui/KaShadowDlg.h"

#include "platform/WindowStyle.h"
#include "ui/LayeredFrame.h"

namespace {
constexpr int kDefaultInsideWidth = 500;
constexpr int kDefaultInsideHeight = 300;
constexpr UINT kFollowMs = 20;
}  // namespace

RECT ShadowWindowRect(const RECT& ownerRect, int insetX, int insetY, int width, int height) {
    const int x = ownerRect.left - insetX, y = ownerRect.top - insetY;
    return RECT{x, y, x + width, y + height};
}

CKaShadowDlg::CKaShadowDlg(platform::CWnd* owner, int s, COLORREF colour)
    : m_pOwner(owner),
      m_nWidth(2 * s + kDefaultInsideWidth),
      m_nHeight(2 * s + kDefaultInsideHeight),
      m_frame(s, colour),
      m_nInsetX(s),
      m_nInsetY(s) {}

CKaShadowDlg::~CKaShadowDlg() {
    DestroyWindow();
}

bool CKaShadowDlg::Create() {
    if (IsWindow()) return true;
    RECT rect = RECT{0, 0, m_nWidth, m_nHeight};
    if (m_pOwner) rect = TargetRect();
    if (!CreateWnd(platform::WindowKind::Layered, rect, L"")) return false;
    platform::WindowStyle style;
    style.takesFocus = false;
    style.clickThrough = true;  // clicks reach what lies below
    style.skipTaskbar = true;
    platform::SetWindowStyle(*this, style);
    if (m_pOwner) {
        m_hOwner = m_pOwner->GetSafeHwnd();
        platform::SetOwnerWindow(*this, m_pOwner);
    }
    return OnInitDialog();
}

bool CKaShadowDlg::OnInitDialog() {
    Render();
    Reposition();
    SetTimer(kFollowTimer, kFollowMs);
    SetWindowText(L"");
    return true;
}

void CKaShadowDlg::SetSize(int ownerWidth, int ownerHeight) {
    if (ownerWidth <= 0 || ownerHeight <= 0) return;
    const int width = ownerWidth + 2 * m_nInsetX, height = ownerHeight + 2 * m_nInsetY;
    if (width == m_nWidth && height == m_nHeight) return;
    m_nWidth = width;
    m_nHeight = height;
    m_frame.SetDrawSize(width, height);
}

RECT CKaShadowDlg::TargetRect() const {
    return ShadowWindowRect(m_pOwner->GetWindowRect(), m_nInsetX, m_nInsetY, m_nWidth, m_nHeight);
}

void CKaShadowDlg::Render() {
    LayeredFrame frame;
    if (!BeginLayeredFrame(*this, frame, m_nWidth, m_nHeight)) return;
    if (m_bShowShadow) m_frame.DrawShadowFrame(frame.image);
    UpdateLayeredFrame(frame);
}

platform::CWnd* CKaShadowDlg::LiveOwner() const {
    return m_pOwner && platform::FromHandle(m_hOwner) == m_pOwner ? m_pOwner : nullptr;
}

void CKaShadowDlg::Reposition() {
    if (!LiveOwner()) return;
    if (!m_bShowShadow) {
        m_bShowShadow = true;
        Render();
    }
    const RECT target = TargetRect();
    const RECT now = GetWindowRect();
    if (now.left == target.left && now.top == target.top) return;
    MoveWindow(target);
}

void CKaShadowDlg::ShowBeside() {
    ShowWindow(false);  // never activated
    if (!m_bShowShadow) {
        m_bShowShadow = true;
        Render();
    }
}

void CKaShadowDlg::HideShadow() {
    if (m_bShowShadow) {
        m_bShowShadow = false;
        Render();
    }
}

void CKaShadowDlg::OnTimer(std::uintptr_t id) {
    if (id != kFollowTimer) return;
    if (!LiveOwner()) {
        if (IsWindowVisible()) HideWindow();
        return;
    }
    if (m_pOwner->IsIconic()) {
        if (!IsIconic()) {
            platform::MinimizeWindow(*this);
            HideShadow();
        }
    } else if (m_pOwner->IsWindowVisible()) {
        if (IsIconic()) {
            HideWindow();
            MoveWindow(TargetRect());
            ShowBeside();
        } else if (IsWindowVisible()) {
            Reposition();
            // The owner may have been raised above others since the last tick.
            platform::StackAboveOwner(*this);
        } else {
            ShowBeside();
        }
    } else if (IsWindowVisible()) {
        HideWindow();
        HideShadow();
    }
}
