// CYesOrNotDlg: the program's own modal yes/no question: a light panel with a dark-blue
// soft shadow, the title row, an animated warning mark, the question, "确定" (yes) and
// "取消" (no) and a close button. Only "确定" answers yes; the close button, Escape and
// Enter answer no. At most one is open: a newer one cancels the older, and the host's exit
// cancels an open one (g_pYesNoDlg).
#pragma once

#include <string>

#include "annotation/CImage.h"
#include "platform/EventLoop.h"
#include "platform/Wnd.h"
#include "ui/ShadowFrame.h"
#include "ui/SkinButton.h"
#include "ui/TextButton.h"
#include "ui/TitleRow.h"
#include "ui/WindowRegistry.h"

class CYesOrNotDlg : public platform::CWnd {
public:
    explicit CYesOrNotDlg(platform::CWnd* parent);
    ~CYesOrNotDlg() override;

    // Shows the question and returns when it is answered; false when no window could be
    // made. The answer is m_bAnswer.
    void DoModal();
    // Ends the question with the answer it has (no, unless "确定" was clicked).
    void OnCancel();
    void OnOK();

    void OnMouseMove(UINT flags, POINT pt) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, POINT pt) override;
    void OnLButtonUp(UINT flags, POINT pt) override;
    void OnKeyDown(UINT virtualKey) override;
    void OnTimer(std::uintptr_t id) override;
    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    static constexpr std::uintptr_t kAnimationTimer = 1;
    static constexpr UINT kAnimationMs = 40;
    enum HotItem { kNone = 0, kClose = 1, kYes = 2, kNo = 3 };

    platform::CWnd* m_pParentWnd;
    int m_nWidth;
    int m_nHeight;
    TitleRow m_titleRow;
    CImage m_imgMark;
    CImage m_imgDisc;
    int m_nAngle = 0;
    int m_nHotItem = kNone;
    bool m_bTracking = false;
    ShadowFrame m_shadow;
    int m_nShadowX;
    int m_nShadowY;
    SkinButton m_close;
    bool m_bAnswer = false;
    TextButton m_yes;
    TextButton m_no;
    std::wstring m_strYes;
    std::wstring m_strNo;
    std::wstring m_strMessage;
    RECT m_rcMessage{};

private:
    bool OnInitDialog();
    void Render();
    void DrawMark(CImage& content);
    void EndDialog();

    platform::ModalLoop m_loop;
};

// The yes/no hook: asks text over parent (may be null) and returns the answer.
bool AskYesOrNo(const wchar_t* text, platform::CWnd* parent);

// Where the question opens: centred on a visible parent, else in the middle of the work
// area, also when centring on the parent would cross the work area's edges.
POINT PlaceQuestion(const RECT* visibleParent, SIZE size, const RECT& workArea);
