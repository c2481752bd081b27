// RoMenuDlg: the program's own context menu, a layered window with a soft shadow and one
// row per command (icon and text), the row under the pointer highlighted. It opens at the
// pointer (Popup), is active while open, and closes when a command is chosen, when the
// user clicks outside it, when it loses activation (unless a command that runs before the
// menu closes is still running), when the pointer leaves it and on Escape. Up and Down
// move the highlight (round the ends), Enter chooses the highlighted row. Owners hold it
// by value.
//
//     m_menu.Init(this, &OnMenuCommand, width, 4, ScaleByDpi(36));
//     m_menu.AddItem(0, icon, L"Copy", false);
//     ...
//     m_menu.Popup();   // on the right button's release
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "annotation/CImage.h"
#include "platform/Wnd.h"
#include "ui/ShadowFrame.h"
#include "ui/StraightImage.h"

class RoMenuDlg;

// Runs the command of item index for owner.
using RoMenuCallback = void (*)(platform::CWnd* owner, int index);

struct RoMenuItem {
    RoMenuItem() = default;
    // A copy gets its own copy of the icon.
    RoMenuItem(const RoMenuItem& other);
    RoMenuItem& operator=(const RoMenuItem& other);
    RoMenuItem(RoMenuItem&&) = default;
    RoMenuItem& operator=(RoMenuItem&&) = default;

    RoMenuDlg* menu = nullptr;
    platform::CWnd* owner = nullptr;
    RoMenuCallback callback = nullptr;
    int index = 0;
    RECT rect{};  // the row, client coordinates
    int height = 0;
    std::unique_ptr<CStraightImage> icon;  // may be null
    std::wstring text;
    // The command runs while the menu is still open (it opens a modal dialog).
    bool runBeforeClose = false;
    bool hot = false;    // drawn highlighted
    bool dirty = false;  // to be redrawn at the next refresh
};

class RoMenuDlg : public platform::CWnd {
public:
    static constexpr int kNoItem = 10086;
    static constexpr std::uintptr_t kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 100;

    RoMenuDlg();
    ~RoMenuDlg() override;

    // Lays out itemCount rows of itemHeight below one another, contentWidth wide, inside
    // a margin of the shadow width, and makes the (hidden) window.
    void Init(platform::CWnd* owner, RoMenuCallback callback, int contentWidth, int itemCount,
              int itemHeight);
    // Gives item index its icon (when it has none yet and icon holds a picture; straight
    // colour), its text and whether it runs before the menu closes. Ignored for an index
    // outside the list.
    void AddItem(int index, const CImage& icon, const std::wstring& text, bool runBeforeClose);
    void SetItemText(int index, const wchar_t* text);
    void Popup();
    void Close();

    // Re-marks rows whose highlight changed or that are dirty and redraws them; returns
    // their rectangles.
    std::vector<RECT> Refresh();

    void OnMouseMove(UINT flags, POINT pt) override;
    void OnMouseLeave() override;
    void OnLButtonUp(UINT flags, POINT pt) override;
    void OnKeyDown(UINT virtualKey) override;
    void OnActivate(bool active) override;
    void OnTimer(std::uintptr_t id) override;

    platform::CWnd* m_pOwner = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nHotItem = kNoItem;
    bool m_bTracking = false;
    bool m_bBusy = false;
    UINT m_nTextFormat = 0x25;  // DT_CENTER | DT_VCENTER | DT_SINGLELINE
    int m_nTextIndent;
    std::wstring m_strFace;
    int m_nFontHeight = 0;
    std::vector<RoMenuItem> m_items;
    std::unique_ptr<CStraightImage> m_pNormalTile;
    std::unique_ptr<CStraightImage> m_pHotTile;
    std::unique_ptr<ShadowFrame> m_pShadowFrame;
    int m_nMargin = 0;

private:
    bool OnInitDialog();
    void Render();
    int ItemAt(POINT pt) const;
    // Runs row index's command and closes, or only closes for kNoItem.
    void Choose(int index);
    void MoveHotItem(int step);
    void BringOwnerToFront();
    void ReleaseOpenPictures();
};
