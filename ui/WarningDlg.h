// CWarningDlg: the toast of the process, short messages beside the pointer. A note
// (KATRAY_NOTE) hides itself after 1300 ms and never takes the focus; a notice
// (KATRAY_NOTICE) never takes it either and stays, above an overlay, until the next key
// or click; a warning (any other kind) takes the focus and stays until the toast loses
// it. The host makes the one
// toast when it starts; the toast then receives every KaUI::Warning. A new message
// replaces the one on screen at once.
#pragma once

#include <memory>
#include <string>

#include "platform/Wnd.h"
#include "ui/KaUI.h"
#include "ui/ShadowFrame.h"
#include "ui/StraightImage.h"

// Posted to the toast: wParam the text (const wchar_t*), lParam the KaTrayParams kind.
constexpr UINT WM_KATOAST = WM_USER + 225;

class CWarningDlg : public platform::CWnd {
public:
    CWarningDlg();
    ~CWarningDlg() override;

    // Makes the hidden toast window and installs it as the warning hook. False when the
    // window cannot be made (no hook is installed then).
    bool Create();
    // The warning hook: posts the text and kind to the toast given as context.
    static void PostWarning(const wchar_t* text, KaTrayParams kind, void* context);

    void ShowMessage(const std::wstring& text, KaTrayParams kind);

    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(std::uintptr_t id) override;
    void OnActivate(bool active) override;
    void OnLButtonDown(UINT flags, POINT pt) override;

    static constexpr std::uintptr_t kHideTimer = 1;
    static constexpr UINT kNoteMs = 1300;

    int m_nWidth;
    int m_nHeight;
    std::unique_ptr<ShadowFrame> m_pShadowFrame;
    int m_nShadowX;
    int m_nShadowY;
    std::unique_ptr<CStraightImage> m_pLogo;
    std::unique_ptr<CStraightImage> m_pBackground;
    std::wstring m_strMessage;
    RECT m_rcWorkArea{};
    RECT m_rcText{};

private:
    bool OnInitDialog();
    void Render();
    void PlaceNearCursor();
    void Hide();
};
