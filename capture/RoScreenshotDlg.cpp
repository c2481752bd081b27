#include "capture/RoScreenshotDlg.h"

#include "capture/FrozenScreen.h"
#include "platform/Screen.h"
#include "ui/KaUI.h"
#include "ui/WindowRegistry.h"

namespace {
constexpr wchar_t kOverlayTitle[] = L"截图-Tessel";
}

CRoScreenshotDlg::~CRoScreenshotDlg() {
    SetCursor(platform::CursorId::Arrow);
    // A recognition window the user has closed goes now; one still on screen stays.
    if (g_pOcrWnd && !g_pOcrWnd->IsWindowVisible()) {
        delete g_pOcrWnd;
        g_pOcrWnd = nullptr;
    }
    // Windows kept from earlier captures that the user has closed meanwhile go now.
    for (std::size_t i = 0; i < g_keptWindows.size();) {
        if (!g_keptWindows[i]->IsWindowVisible()) {
            delete g_keptWindows[i];
            g_keptWindows.erase(g_keptWindows.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    DestroyWindow();
}

bool CRoScreenshotDlg::Create() {
    RECT screen = platform::GetVirtualScreenRect();
    m_nScreenX = screen.left;
    m_nScreenY = screen.top;
    m_nScreenW = RectWidth(screen);
    m_nScreenH = RectHeight(screen);
    m_rcScreen = screen;
    m_rcClient = RECT{0, 0, m_nScreenW, m_nScreenH};
    if (!CreateWnd(platform::WindowKind::Overlay, m_rcScreen, kOverlayTitle)) return false;
    // The overlay paints nothing until it has a frame, so without a compositor, mapping it
    // leaves the screen's pixels where they are: it is on screen at once, and grabbing
    // afterwards still yields the screen as it was (nothing can draw over the overlay).
    // A compositor would show the window's own empty contents, so there the grab comes
    // first.
    if (!platform::IsCompositorRunning()) ShowWindow(true);
    GrabScreen();
    return true;
}

void CRoScreenshotDlg::GrabScreen() {
    m_hScreenBitmap = GrabFrozenScreen(m_rcScreen, platform::GetMonitors());
}

void CRoScreenshotDlg::MakeMagnifierSource() {
    if (m_hScreenBitmap && m_imgScreen.IsNull()) Make24BitCopy(*m_hScreenBitmap, m_imgScreen);
}

void CRoScreenshotDlg::ComposeFrame() {
    // Without a frozen picture the window shows nothing of its own yet.
    SetFrame(m_hScreenBitmap.get());
}

void CRoScreenshotDlg::EndCapture(bool quit) {
    KillTimer(kKeepInFrontTimer);
    KillTimer(kRedrawTimer);
    HideWindow();
    SetCursor(platform::CursorId::Arrow);
    SetFrame(nullptr);
    m_imgScreen.Destroy();
    m_hScreenBitmap.reset();
    if (quit) KaUI::MainMenu(MAINMENU_EXIT);
}

void CRoScreenshotDlg::OnKeyDown(UINT virtualKey) {
    switch (virtualKey) {
        case VK_ESCAPE:
        case VK_TAB:
        case VK_RETURN: EndCapture(true); break;
        default: break;
    }
}

void CRoScreenshotDlg::OnRButtonDown(UINT, POINT) { EndCapture(true); }

void CRoScreenshotDlg::OnActivate(bool active) {
    if (!active && !m_bSuspended && IsWindowVisible()) EndCapture(true);
}

void CRoScreenshotDlg::OnTimer(std::uintptr_t id) {
    if (id == kRedrawTimer) {
        if (m_bRedrawAll) {
            m_bRedrawAll = false;
            PushFrame();
        }
    } else if (id == kKeepInFrontTimer && !m_bSuspended) {
        ShowWindow(true);
        SetForegroundWindow();
    }
}
