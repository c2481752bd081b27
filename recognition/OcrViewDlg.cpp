/*
 * Runs the recognition result window from picture to close, on the UI thread. SetImage fixes
 * place, size and status artwork and must come before Create, which makes the window, draws it
 * once and starts the worker on a copy of the picture. The worker's results come back through
 * WM_OCR_WORKER and the OnOcr handlers. Handlers mostly just store state and set redraw flags; the
 * render timer turns these into drawing. CloseWindow undoes this in order and then asks the host
 * to exit.
 */
#include "recognition/OcrViewDlg.h"

#include <algorithm>

#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "kacommon/DpiScale.h"
#include "kacommon/EnvironmentMonitor.h"
#include "platform/EventLoop.h"
#include "recognition/ServiceSettings.h"
#include "ui/KaShadowDlg.h"
#include "ui/KaUI.h"
#include "ui/PngResource.h"
#include "ui/RoMenuDlg.h"
#include "ui/ScaleKeepParity.h"
#include "ui/ShrinkImage.h"
#include "ui/SkinImage.h"
#include "ui/TextMeasure.h"
#include "ui/UiFonts.h"

namespace {

constexpr UINT kRenderMs = 20;
constexpr UINT kCopyKeyMs = 30;

int KeepParity(int n) {
    return ScaleKeepParity(n, g_dDpiScale);
}

// The status text measured in the status font, for LayoutOcrStatus.
int WrappedStatusHeight(const void* pContext, int nWrapWidth, int* pLineWidth) {
    // The wrap width goes in as the right edge, and the line width is read back from rc after the
    // call, so the two lines must keep this order.
    RECT rc{0, 0, nWrapWidth, 0};
    const int nHeight = CalcTextRect(rc, *static_cast<const std::wstring*>(pContext), &UiFont3,
                                     DT_NOPREFIX | DT_WORDBREAK);
    *pLineWidth = RectWidth(rc);
    return nHeight;
}

}  // namespace

COcrViewDlg::COcrViewDlg()
    : m_pStatusFrame(std::make_unique<ShadowFrame>(ScaleByDpi(7), 0xFF9900)),
      m_menu(std::make_unique<RoMenuDlg>()) {
    ClearSelection();
}

// The worker stops first so that it cannot report to a window being torn down; the shadow and the
// menu, both set up with this window, go before the window itself.
COcrViewDlg::~COcrViewDlg() {
    m_worker.Stop();
    m_shadow.reset();
    m_menu.reset();
    DestroyWindow();
}

void COcrViewDlg::SetImage(const CImage& picture, int x, int y) {
    m_ptPos = POINT{x, y};
    CloneImage(m_image, picture);
    CreateSolid(m_dimMask, 10, 10, 0x000000, 154);
    const SIZE size = OcrWindowSize(picture.GetWidth(), picture.GetHeight());
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    m_bIdentifying = true;
    CImage back;
    CreateSolid(back, 1, 32, 0xFFFFFF, 255);
    SetPeakAlpha(back, 230);
    m_statusBack = ToGdiplusImage(back);

    const int s = KeepParity(26);
    CImage logo;
    // With a base of 26, s passes 80 only at a scale of about 3.1 or more; below that resource 464
    // is the source.
    LoadPngResource(logo, s > 80 ? 888 : 464, false);
    ShrinkImage(m_statusIcon, s, s, logo, false);
    VerticalGradient(m_statusIcon, 0x515151, 0x000000, true);
    // Comes last because the status layout reads the window size and the icon's width set above.
    SetStatusText(g_szIdentifying);
}

bool COcrViewDlg::Create() {
    const RECT rc{m_ptPos.x, m_ptPos.y, m_ptPos.x + m_nWidth, m_ptPos.y + m_nHeight};
    if (!CreateWnd(platform::WindowKind::Layered, rc, g_szOcrViewTitle)) return false;
    SetUpMenu();
    SetUpCloseButton();
    // Drawn before ShowWindow, so the window first appears with its content.
    Render();
    MoveWindow(rc);
    SetWindowText(g_szOcrViewTitle);
    // Needs the window handle, so it follows CreateWnd. When the thread cannot start, the window
    // still opens and its status says so.
    StartWorker();
    SetTimer(kRenderTimer, kRenderMs);
    m_shadow = std::make_unique<CKaShadowDlg>(this, ScaleByDpi(7), 0);
    m_shadow->SetSize(m_nWidth, m_nHeight);
    // The shadow is optional: without it the window works on, and OnMove checks for null.
    if (!m_shadow->Create()) m_shadow.reset();
    ShowWindow(true);
    return true;
}

void COcrViewDlg::SetUpMenu() {
    m_menu->Init(this, &COcrViewDlg::OnMenuCommand, ScaleByDpi(110), 4, KeepParity(30));
    m_menu->m_nTextFormat = 0x24;  // DT_VCENTER | DT_SINGLELINE: left-aligned after the icon
    m_menu->m_nTextIndent = ScaleByDpi(40);
    const int nIcon = g_dDpiScale <= 1.0 ? 16 : KeepParity(16);
    CImage copy, search, save, large;
    LoadSkinIcon(copy, 240, 640, 16, nIcon, false);
    LoadPngResource(large, 638, false);
    ShrinkImage(search, nIcon, nIcon, large, false);
    SetPeakAlpha(search, 255);
    LoadSkinIcon(save, 242, 642, 16, nIcon, false);
    // The first argument is the index OnMenuCommand switches on, so the numbers here and the cases
    // there must change together.
    m_menu->AddItem(0, copy, L"Copy", false);
    m_menu->AddItem(1, copy, L"Copy all", false);
    m_menu->AddItem(2, search, L"Search", true);
    m_menu->AddItem(3, save, L"Save", true);
}

void COcrViewDlg::SetUpCloseButton() {
    const int b = KeepParity(29);
    m_btnClose.backgroundTop = m_btnClose.backgroundBottom = 0x371DE6;
    const int x = OcrCloseButtonX(m_ptPos.x, m_nWidth, b, g_nScreenWidth);
    m_btnClose.InitBackground(x, 0, b, b);
    m_btnClose.AddStateImages(KeepParity(21));
}

void COcrViewDlg::StartWorker() {
    OcrJob job;
    job.nMode = m_nMode;
    // The job carries its own picture and settings, so the worker does not depend on members that
    // ReleaseImages destroys.
    CloneImage(job.image, m_image);
    if (g_pServiceSettings) job.settings = *g_pServiceSettings;
    if (!m_worker.Start(std::move(job), COcrWorker::PostTo(GetSafeHwnd())))
        SetStatusText(g_szOcrThreadFailed);
}

void COcrViewDlg::SetStatusText(const std::wstring& strText) {
    if (strText == m_strStatus) return;
    // Stored before the layout, which measures m_strStatus through the pointer passed in text.
    m_strStatus = strText;
    const OcrStatusText text{MeasureTextWidth(m_strStatus, &UiFont3), WrappedStatusHeight,
                             &m_strStatus};
    m_status =
        LayoutOcrStatus(m_nWidth, m_nHeight, text, m_pStatusFrame->cornerWidth, ScaleByDpi(10),
                        ScaleByDpi(5), m_statusIcon.GetWidth(), KeepParity(46));
    m_bStatusDirty = true;
}

void COcrViewDlg::ClearSelection() {
    m_selection.ClearSelection(m_lines);
}

void COcrViewDlg::SetSelectionRect(int l, int t, int r, int b) {
    if (m_selection.SetSelectionRect(l, t, r, b, m_nWidth, m_nHeight)) m_bRedrawAll = true;
}

void COcrViewDlg::CloseWindow() {
    if (m_bClosed) return;
    // Set before the rest so that a second close returns at once; SaveAll also tests it after its
    // dialogs, during which the window may have been closed.
    m_bClosed = true;
    KillTimer(kCopyKeyTimer);
    // Both timers end before ReleaseImages, or a later tick would draw from destroyed images.
    KillTimer(kRenderTimer);
    m_menu->Close();
    HideWindow();
    // Gone from the screen before anything else.
    platform::FlushDisplay();
    // A recognition still under way is dropped: nothing it finds reaches this window.
    m_worker.Stop();
    ReleaseImages();
    KaUI::MainMenu(MAINMENU_EXIT);
}

void COcrViewDlg::ReleaseImages() {
    m_image.Destroy();
    m_dimMask.Destroy();
    m_statusBack.reset();
    m_statusIcon.Destroy();
    m_selectionFrame.Destroy();
}

std::intptr_t COcrViewDlg::OnMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_OCR_WORKER) m_worker.Dispatch(*this);
    // The window manager's close (its button, Alt+F4), where the window is a managed one.
    if (message == WM_CLOSE) CloseWindow();
    return 0;
}

void COcrViewDlg::OnOcrStatus(const std::wstring& strText) {
    SetStatusText(strText);
}

void COcrViewDlg::OnOcrLines(std::vector<OcrLine> lines) {
    m_lines = std::move(lines);
    m_bIdentifying = false;
    m_bRedrawAll = true;
    // Polling for the copy key starts only here, once there are lines to copy.
    SetTimer(kCopyKeyTimer, kCopyKeyMs);
}

void COcrViewDlg::OnOcrFinished() {
    m_bRedrawAll = true;
}

void COcrViewDlg::OnTimer(std::uintptr_t id) {
    if (id == kRenderTimer) RenderTick();
    if (id == kCopyKeyTimer) PollCopyKey();
}

void COcrViewDlg::OnMove(int, int) {
    if (m_shadow) m_shadow->Reposition();
}

void COcrViewDlg::RenderTick() {
    bool bChanged = false;
    const bool bHot = m_nHover == HOVER_CLOSE;
    if (bHot != m_btnClose.hot) {
        m_btnClose.hot = bHot;
        bChanged = true;
    }
    // While recognition runs, line flags are left as they are, so a dirty mark waits for the first
    // tick afterwards.
    if (!IsRecognising()) {
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            OcrLine& line = m_lines[i];
            const bool bHover = int(i) == m_nHover;
            if (bHover != line.m_bHover || line.m_bDirty) {
                line.m_bHover = bHover;
                line.m_bDirty = false;
                bChanged = true;
            }
        }
    }
    if (bChanged || m_bStatusDirty || m_bRedrawAll) {
        Render();
        m_bStatusDirty = false;
        m_bRedrawAll = false;
    }
}
