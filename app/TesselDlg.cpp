#include "app/TesselDlg.h"

#include "capture/ToolPanels.h"
#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/Instance.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "platform/ScreenDamage.h"
#include "platform/StartupTrace.h"
#include "platform/WindowList.h"
#include "ui/KaUI.h"
#include "ui/WindowRegistry.h"
#include "ui/YesOrNotDlg.h"

CTesselDlg* g_pHostDlg = nullptr;

namespace {
constexpr UINT kShellDelayMs = 1;
constexpr UINT kExitDelayMs = 10;
constexpr UINT kWarningPollMs = 50;

// The desktop's visible top-level windows, front to back.
std::vector<RECT> VisibleWindowRects() {
    std::vector<RECT> rects;
    for (const platform::NativeWindow& window : platform::ListDesktopWindows())
        if (window.visible && !window.minimised) rects.push_back(window.rect);
    return rects;
}
}  // namespace

CTesselDlg::~CTesselDlg() {
    if (g_pHostDlg == this) g_pHostDlg = nullptr;
}

void CTesselDlg::DoModal() {
    // Never mapped: the host has nothing to show and must never appear on a taskbar.
    if (!CreateWnd(platform::WindowKind::Hidden, RECT{}, L"")) return;
    if (!OnInitDialog()) return;
    m_modalLoop.Run();
    // Whatever the program put on the clipboard (a picture, a copied text) must still be
    // there to paste once it has gone.
    platform::HandOverClipboard();
    DestroyWindow();
}

bool CTesselDlg::OnInitDialog() {
    g_pHostDlg = this;
    g_hHostWnd = GetSafeHwnd();
    KaUI::InitCallback_ShellExecute(&CTesselDlg::OnShellExecuteHook);
    KaUI::InitCallback_YesNot(&AskYesOrNo);
    // Ended from outside (the session closing, a kill), the program still ends through
    // MAINMENU_EXIT, so what it put on the clipboard is handed on.
    platform::PostOnTerminationSignal(GetSafeHwnd(), WM_MAINMENU, MAINMENU_EXIT);
    // Hidden until the first message; it installs itself as the warning hook.
    m_warningDlg.Create();
    SetWindowText(g_szHostTitle);
    // The first capture starts as soon as the loop runs.
    PostMessage(WM_CLOSE, 0, 0);
    return true;
}

bool CTesselDlg::AcceptsMessageFromOtherProcesses(UINT message) const {
    return message == WM_NEWSHOT || message == WM_MAINMENU;
}

std::intptr_t CTesselDlg::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_CLOSE:
            HideWindow();
            StartCapture();
            break;
        case WM_NEWSHOT:
            StartCapture();
            break;
        case WM_MAINMENU:
            if (wParam == MAINMENU_EXIT) BeginExit();
            if (wParam == MAINMENU_SHOT) StartCapture();
            if (wParam == MAINMENU_EXIT_AFTER_WARNING) {
                m_warningWait.Start(platform::GetTickCount64());
                SetTimer(kWarningWaitTimer, kWarningPollMs);
            }
            break;
        default:
            break;
    }
    return 0;
}

void CTesselDlg::OnTimer(std::uintptr_t id) {
    if (id == kShellTimer) RunPendingShellTarget();
    if (id == kExitTimer) FinishExit();
    if (id == kCaptureTimer) ScheduleRepaintCheck();
    if (id == kWarningWaitTimer &&
        m_warningWait.Poll(m_warningDlg.IsWindowVisible(), platform::GetTickCount64())) {
        KillTimer(kWarningWaitTimer);
        BeginExit();
    }
    if (id == kReplaceTimer) {
        KillTimer(kReplaceTimer);
        StartCapture();
    }
}

void CTesselDlg::EndFileDialogs() {
    std::vector<platform::CFileDialog*> dialogs;
    dialogs.swap(g_openFileDialogs);
    for (platform::CFileDialog* dialog : dialogs) dialog->EndDialog();
}

void CTesselDlg::StartCapture() {
    // A new capture is what the user wants now; a refusal's pending end no longer is.
    KillTimer(kWarningWaitTimer);
    KillTimer(kCaptureTimer);
    KillTimer(kReplaceTimer);
    // A save dialog runs its loop inside the current overlay's own handler: the dialog is
    // ended, and the overlay replaced once that handler has returned, never under it.
    if (!g_openFileDialogs.empty()) {
        EndFileDialogs();
        SetTimer(kReplaceTimer, kShellDelayMs);
        return;
    }
    // An overlay still on screen simply disappears. The windows it covered repaint
    // themselves only when their programs get to it, so the new picture is taken once
    // they have (CRepaintWait), checked again at every change of the screen's pixels.
    bool overlayOnScreen = m_pShotDlg && m_pShotDlg->IsWindowVisible();
    if (!overlayOnScreen) {
        m_pShotDlg.reset();
        OpenOverlay();
        return;
    }
    const std::vector<RECT> windows = VisibleWindowRects();
    platform::WatchScreenDamage([this](const RECT& area) { OnScreenDamage(area); });
    const RECT overlayArea = m_pShotDlg->GetWindowRect();
    m_pShotDlg.reset();
    // Where no change can be seen, that is the longest wait.
    m_repaintWait.Start(platform::GetTickCount64(), windows, platform::IsCompositorRunning());
    m_repaintWait.IgnoreOnce(overlayArea);
    ScheduleRepaintCheck();
}

void CTesselDlg::OnScreenDamage(const RECT& area) {
    // Called while the events are read: the overlay opens from the timer, after them.
    m_repaintWait.OnDamage(area, platform::GetTickCount64());
    SetTimer(kCaptureTimer, UINT(m_repaintWait.MsUntilDue(platform::GetTickCount64())));
}

void CTesselDlg::ScheduleRepaintCheck() {
    const std::int64_t due = m_repaintWait.MsUntilDue(platform::GetTickCount64());
    if (due == 0) {
        OpenOverlay();
        return;
    }
    SetTimer(kCaptureTimer, UINT(due));
}

void CTesselDlg::OpenOverlay() {
    KillTimer(kCaptureTimer);
    platform::StopWatchingScreenDamage();
    platform::TraceStartup("overlay opening");
    auto overlay = std::make_unique<CRoScreenshotDlg>();
    if (!overlay->Create()) {
        platform::OpenInputMethod();
        return;
    }
    platform::TraceStartup("overlay created, screen grabbed");
    // Shown before the grab, the overlay gets its composed frame at once; otherwise right
    // after the map, not on the Expose the loop would reach only after the steps below.
    const bool shownBeforeFrame = overlay->IsWindowVisible();
    overlay->ComposeFrame();
    overlay->SetTimer(CRoScreenshotDlg::kRedrawTimer, 20);
    overlay->SetTimer(CRoScreenshotDlg::kKeepInFrontTimer, 500);
    overlay->ShowWindow(true);
    if (!shownBeforeFrame) overlay->PushFrame();
    overlay->SetForegroundWindow();
    platform::FlushDisplay();
    platform::TraceStartup("first frame composed and shown");
    overlay->FinishAfterFirstFrame();
    // Deferred at start-up so as not to hold up the first picture; from the second
    // capture on, a no-op.
    platform::OpenInputMethod();
    m_pShotDlg = std::move(overlay);
}

void CTesselDlg::BeginExit() {
    if (m_dwQuitTime != 0) return;  // an exit is already under way
    // An open question ends with the answer "no"; its loop returns once this handler has.
    if (g_pYesNoDlg) g_pYesNoDlg->OnCancel();
    // An open save dialog closes without saving; its caller returns before timer 10.
    EndFileDialogs();
    // The quit time only marks the exit as started; a tick count of 0 must still count.
    m_dwQuitTime = platform::GetTickCount() | 1;
    // From here on a new start becomes the new instance instead of asking this one.
    platform::ReleaseInstanceLock();
    // Nothing is destroyed here: the sender, often the overlay inside its own handler,
    // returns first.
    SetTimer(kExitTimer, kExitDelayMs);
}

void CTesselDlg::FinishExit() {
    KillTimer(kExitTimer);
    KillTimer(kCaptureTimer);
    platform::StopWatchingScreenDamage();
    m_pShotDlg.reset();
    DestroyToolPanels();
    delete g_pOcrWnd;
    g_pOcrWnd = nullptr;
    for (platform::CWnd* window : g_keptWindows) delete window;
    g_keptWindows.clear();
    m_modalLoop.End(0);
}

void CTesselDlg::OnShellExecuteHook(const char* target) {
    if (!target || !g_pHostDlg) return;
    g_pHostDlg->m_strPendingShellTarget = target;
    g_pHostDlg->SetTimer(kShellTimer, kShellDelayMs);
}

void CTesselDlg::RunPendingShellTarget() {
    std::string target = m_strPendingShellTarget;
    KillTimer(kShellTimer);
    // The opener takes options before its argument; a target that looks like one is not
    // a URL or a path the program made, so it is not passed on.
    if (target.empty() || target[0] == '-') return;
    platform::SpawnDetached({"xdg-open", target});
}
