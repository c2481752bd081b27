// CShotPreviewDlg: a finished capture pinned on the desktop. The window is the picture,
// at its exact pixel size and at the place on the screen where it was captured, above
// other windows, without a frame, surrounded by a shadow window of its own. It is moved
// by dragging it with the left button and operated through a right-click menu: close,
// copy, save, hide or show the shadow. Closing any preview ends the program.
//
// The creator (the overlay's pin action) owns the object; a preview that outlives its
// overlay moves into g_keptWindows. The preview never deletes itself.
//
//     auto preview = std::make_unique<CShotPreviewDlg>();
//     preview->SetImage(std::move(picture), x, y);   // ownership of the picture passes
//     if (preview->Create()) preview->ShowWindow(false);
#pragma once

#include <memory>
#include <string>

#include "annotation/CImage.h"
#include "platform/Dib.h"
#include "platform/Wnd.h"
#include "ui/KaShadowDlg.h"
#include "ui/RoMenuDlg.h"

class CShotPreviewDlg : public platform::CWnd {
public:
    // The menu's rows, in order.
    enum MenuIndex { MENU_CLOSE = 0, MENU_COPY = 1, MENU_SAVE = 2, MENU_SHADOW = 3 };

    CShotPreviewDlg();
    ~CShotPreviewDlg() override;

    // The picture (32 bits, opaque) and the screen position of its top-left corner; the
    // window takes the picture's size. A missing or empty picture leaves the defaults.
    void SetImage(std::unique_ptr<CImage> picture, int x, int y);
    // Makes the window (hidden), its menu and its shadow, and draws the picture. False,
    // with nothing made, when there is no picture.
    bool Create();
    void Render();
    // Makes the shadow window around the preview when it has none.
    void ShowShadow();

    // The menu's callback: owner is the preview.
    static void OnMenuCommand(platform::CWnd* owner, int index);

    void OnLButtonDown(UINT flags, POINT pt) override;
    void OnLButtonUp(UINT flags, POINT pt) override;
    void OnMouseMove(UINT flags, POINT pt) override;
    void OnRButtonUp(UINT flags, POINT pt) override;
    void OnMove(int x, int y) override;
    // WM_CLOSE, the window manager's close (its button, Alt+F4) where the preview is a
    // managed window: as the menu's Close.
    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_nWidth = 320;
    int m_nHeight = 180;
    int m_nX = 0;
    int m_nY = 0;
    std::unique_ptr<CKaShadowDlg> m_pShadow;  // null while the shadow is hidden
    // The picture: a view of m_pPixels, which the window also shows directly, so that the
    // preview holds one copy of it. Null means nothing to show.
    std::unique_ptr<CImage> m_pImage;
    RoMenuDlg m_menu;

private:
    bool OnInitDialog();
    void InitMenu();
    void SetAppIcon();
    void ClosePreview();
    void CopyPicture();
    void SavePicture();
    void ToggleShadow();
    void ReleasePicture();

    std::unique_ptr<platform::CDib> m_pPixels;
    // The left button went down on the picture and the pointer has not moved since.
    bool m_bPressed = false;
    POINT m_ptPress{};
};

// The folder of the last save from any preview; empty until one has saved.
extern std::wstring g_strPreviewSaveDir;
