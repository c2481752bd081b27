// COcrViewDlg: the text recognition result window. It opens where the selected region was,
// shows the region's picture darkened, says "Identifying..." while its worker recognises
// the text, and then draws every recognised line as white text over the place where it
// was found. Lines are chosen by clicking or by dragging a rectangle; a popup menu copies,
// searches or saves them. Closing the window ends the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "annotation/CImage.h"
#include "platform/Wnd.h"
#include "recognition/OcrLine.h"
#include "recognition/OcrSelection.h"
#include "recognition/OcrViewLayout.h"
#include "recognition/OcrWorker.h"
#include "ui/ShadowFrame.h"
#include "ui/SkinButton.h"
#include "ui/StraightImage.h"

class CKaShadowDlg;
class RoMenuDlg;

class COcrViewDlg : public platform::CWnd, private IOcrReceiver {
public:
    static constexpr int HOVER_NONE = 100000;
    static constexpr int HOVER_CLOSE = 100001;
    static constexpr std::uintptr_t kRenderTimer = 6;   // every 20 ms
    static constexpr std::uintptr_t kCopyKeyTimer = 8;  // every 30 ms, once lines are there

    COcrViewDlg();
    // A worker still running is cancelled; what it finds is dropped.
    ~COcrViewDlg() override;

    // The region's picture (copied) and the screen position of its top-left corner.
    void SetImage(const CImage& picture, int x, int y);
    // Makes and shows the window, starts the worker. False when no window could be made.
    // m_nMode is read here.
    bool Create();

    void SetStatusText(const std::wstring& strText);
    void ClearSelection();
    void SetSelectionRect(int l, int t, int r, int b);
    // Hides the window, stops the worker and asks the host to end the program.
    void CloseWindow();

    // The menu's actions.
    static void OnMenuCommand(platform::CWnd* pWindow, int nIndex);
    void CopySelected();
    void CopyAll();
    void SearchSelected();
    void SaveAll();

    // True while the worker runs (m_hWorker not null): input leaves the lines alone.
    bool IsRecognising() const { return m_worker.IsRunning(); }

    int m_nMode = 0;  // 0 recognition, 7 recognition and translation

    // Handlers.
    void OnMouseMove(UINT flags, POINT pt) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, POINT pt) override;
    void OnLButtonUp(UINT flags, POINT pt) override;
    void OnRButtonUp(UINT flags, POINT pt) override;
    void OnKeyDown(UINT virtualKey) override;
    void OnActivate(bool active) override;
    void OnTimer(std::uintptr_t id) override;
    void OnMove(int x, int y) override;
    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // IOcrReceiver: what the worker hands over, on the UI thread.
    void OnOcrStatus(const std::wstring& strText) override;
    void OnOcrLines(std::vector<OcrLine> lines) override;
    void OnOcrFinished() override;
    COcrViewDlg* OcrLineOwner() override { return this; }

    void SetUpMenu();
    void SetUpCloseButton();
    void OpenMenu();
    void StartWorker();
    void Render();
    void DrawStatus(CImage& frame);
    void DrawLine(const OcrLine& line, CImage& frame);
    void DrawSelectionFrame(CImage& frame);
    void ApplyInput(const OcrSelection::Result& result);
    void RenderTick();
    void PollCopyKey();
    void ReleaseImages();

    POINT m_ptPos{};
    int m_nWidth = 0;
    int m_nHeight = 0;
    CImage m_image;
    CImage m_dimMask;
    std::unique_ptr<CStraightImage> m_statusBack;
    CImage m_statusIcon;  // premultiplied
    std::unique_ptr<ShadowFrame> m_pStatusFrame;
    std::wstring m_strStatus;
    OcrStatusLayout m_status;
    bool m_bStatusDirty = false;
    bool m_bIdentifying = false;
    std::vector<OcrLine> m_lines;
    COcrWorker m_worker;

    OcrSelection m_selection;
    CImage m_selectionFrame;
    SkinButton m_btnClose;
    int m_nHover = HOVER_NONE;
    bool m_bTrackingLeave = false;
    bool m_bRedrawAll = false;
    bool m_bCopyKeyUp = true;
    bool m_bClosed = false;

    std::unique_ptr<CKaShadowDlg> m_shadow;
    std::unique_ptr<RoMenuDlg> m_menu;
};

// The window title.
inline constexpr wchar_t g_szOcrViewTitle[] = L"Lumora – Screenshot Tool";
inline constexpr wchar_t g_szIdentifying[] = L"Identifying...";
inline constexpr wchar_t g_szCopyAllDone[] = L"Select all and Copy Successfully";
