// CTesselDlg: the program's main window, never seen. It starts captures, runs work other
// windows defer to it (opening a URL, ending the program), and tears everything down at
// the end. Its modal loop is the program's main loop.
#pragma once

#include <memory>
#include <string>

#include "app/RepaintWait.h"
#include "app/WarningWait.h"
#include "capture/RoScreenshotDlg.h"
#include "platform/EventLoop.h"
#include "platform/Wnd.h"
#include "ui/WarningDlg.h"

// The host's title: a second start finds the running instance by it.
inline constexpr wchar_t g_szHostTitle[] = L"Tessel截图";

class CTesselDlg : public platform::CWnd {
public:
    CTesselDlg() = default;
    ~CTesselDlg() override;

    // Runs until the program ends. Returns at once when the window cannot be made.
    void DoModal();

    void StartCapture();
    void BeginExit();
    void FinishExit();

    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(std::uintptr_t id) override;
    // A second start asks for a capture, and any program of the desktop may ask for one
    // or for the end.
    bool AcceptsMessageFromOtherProcesses(UINT message) const override;

    // Installed as the ShellExecute hook: opens target on the next timer tick.
    static void OnShellExecuteHook(const char* target);
    // The current overlay, null between captures; for tests.
    CRoScreenshotDlg* GetShotDlg() const { return m_pShotDlg.get(); }

    static constexpr std::uintptr_t kShellTimer = 5;
    static constexpr std::uintptr_t kExitTimer = 10;
    static constexpr std::uintptr_t kCaptureTimer = 11;
    static constexpr std::uintptr_t kReplaceTimer = 12;
    static constexpr std::uintptr_t kWarningWaitTimer = 13;

private:
    bool OnInitDialog();
    void OpenOverlay();
    // The next capture after an overlay has gone: once the screen under it is repainted.
    void OnScreenDamage(const RECT& area);
    void ScheduleRepaintCheck();
    void RunPendingShellTarget();
    // Ends every open save dialog (each returns as cancelled) and empties the list.
    void EndFileDialogs();

    std::unique_ptr<CRoScreenshotDlg> m_pShotDlg;
    CWarningDlg m_warningDlg;    // the toast of the process
    CWarningWait m_warningWait;  // MAINMENU_EXIT_AFTER_WARNING
    CRepaintWait m_repaintWait;  // the screen under a replaced overlay
    DWORD m_dwQuitTime = 0;      // 0 until the exit starts
    std::string m_strPendingShellTarget;
    platform::ModalLoop m_modalLoop;
};

// The host window; null outside its life.
extern CTesselDlg* g_pHostDlg;
