// A capture overlay driven by a script instead of the toolbar, for the end-to-end tests
// of the finishing actions:
//   copy L T R B   selects (L, T)-(R, B) (last column and row included), draws the demo's
//                  two annotations (DemoAnnotations.h) and copies, as "Completion" does
//   save L T R B   the same, then saves through the save dialog, as "Save" does
//   copy-unmade L T R B  copies a selection with R < L, of which no picture can be made (as
//                  when memory runs out)
// The overlay is the program's own; a small host stands in for the program's host window
// and hands the clipboard over at the end, as the program does.
#include <cstdlib>
#include <cstring>
#include <string>

#include "DemoAnnotations.h"
#include "capture/RoScreenshotDlg.h"
#include "kacommon/DpiScale.h"
#include "kacommon/EnvironmentMonitor.h"
#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "ui/KaUI.h"
#include "ui/UiFonts.h"
#include "ui/WarningDlg.h"

namespace {

class CScriptedOverlay : public CRoScreenshotDlg {
public:
    void Run(const std::string& action, const RECT& sel) {
        m_rcSel = sel;
        m_nState = SEL_FIXED;
        if (action == "copy-unmade") {
            CopyAndFinish();
            return;
        }
        Relayout();
        AddDemoAnnotations(m_toolList, m_rcSel);
        m_bRedrawAll = true;
        if (action == "copy") CopyAndFinish();
        if (action == "save") SaveSelection();
    }
};

class CDemoHost : public platform::CWnd {
public:
    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_MAINMENU && wParam == MAINMENU_EXIT) SetTimer(kExitTimer, 10);
        return 0;
    }
    void OnTimer(std::uintptr_t id) override {
        if (id == kScriptTimer) {
            KillTimer(kScriptTimer);
            m_overlay.Run(m_strAction, m_rcSel);
        }
        if (id == kExitTimer) m_loop.End(0);
    }

    static constexpr std::uintptr_t kScriptTimer = 1, kExitTimer = 10;
    CScriptedOverlay m_overlay;
    platform::ModalLoop m_loop;
    std::string m_strAction;
    RECT m_rcSel{};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], platform::kClipboardHelperArgument) == 0)
        return platform::RunClipboardHelper();
    if (argc != 6 || !platform::InitPlatform()) return 2;
    CEnvironmentMonitor::GetSystemResolution(true);
    InitDpiScale();
    CreateUiFonts(CEnvironmentMonitor::OsVersion(), g_dDpiScale);
    {
        CDemoHost host;
        host.m_strAction = argv[1];
        host.m_rcSel =
            RECT{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
        if (!host.CreateWnd(platform::WindowKind::Hidden, RECT{}, L"")) return 2;
        KaUI::Init(host.GetSafeHwnd());
        CWarningDlg toast;  // the program's toast, for what the actions tell
        if (!toast.Create()) return 2;
        if (!host.m_overlay.Create()) return 2;
        host.m_overlay.ComposeFrame();
        host.m_overlay.FinishAfterFirstFrame();
        host.m_overlay.SetTimer(CRoScreenshotDlg::kRedrawTimer, 20);
        host.m_overlay.SetTimer(CRoScreenshotDlg::kKeepInFrontTimer, 500);
        host.m_overlay.ShowWindow(true);
        host.m_overlay.SetForegroundWindow();
        host.SetTimer(CDemoHost::kScriptTimer, 300);
        host.m_loop.Run();
        platform::HandOverClipboard();
    }
    DestroyUiFonts();
    platform::ShutdownPlatform();
    return 0;
}
