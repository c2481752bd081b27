// The text recognition result window on its own, for the end-to-end tests, with a host of
// its own in the program's place: the toast, the yes/no question, URLs opened with
// xdg-open, the end of the program when the window closes, and the clipboard handed over
// at the end.
//
//     tessel_ocr_view_demo X Y [--translate | --picture]
//
// The window opens at (X, Y) on a picture of three lines of text (English, Chinese,
// English), drawn with the program's own text functions, as if that region had been
// selected on the screen. The recognition settings are the program's (services.ini and
// the TESSEL_* variables). With --picture the picture itself is shown instead, in a plain
// window titled "text picture", for the program to capture. A hidden window titled
// "ocr view demo marker" answers the tests' round trips (DemoMarker.h) once the result
// window's Control+C poll has run after them.
#include <cstdlib>
#include <cstring>

#include "DemoMarker.h"
#include "kacommon/DpiScale.h"
#include "kacommon/EnvironmentMonitor.h"
#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/Process.h"
#include "recognition/OcrEngine.h"
#include "recognition/OcrViewDlg.h"
#include "recognition/ServiceSettings.h"
#include "tests/recognition/TextPicture.h"
#include "ui/LayeredFrame.h"
#include "ui/KaUI.h"
#include "ui/UiFonts.h"
#include "ui/WarningDlg.h"
#include "ui/WindowRegistry.h"
#include "ui/YesOrNotDlg.h"

namespace {

// The picture on its own, as any program's window would show text.
class CPictureWindow : public platform::CWnd {
public:
    void Show(const CImage& picture) {
        LayeredFrame frame;
        if (!BeginLayeredFrame(*this, frame)) return;
        picture.Draw(frame.image, 0, 0);
        UpdateLayeredFrame(frame);
        ShowWindow(false);
    }
};

// A round trip's answer waits for the poll: what the poll does with the keys as they are
// by then, it has done.
class CPollMarker : public CDemoMarker {
public:
    void AfterPoll() {
        if (m_nPending) Answer(m_nPending);
        m_nPending = 0;
    }

protected:
    void OnMarker(long n) override { m_nPending = n; }

private:
    long m_nPending = 0;
};

class CDemoOcrView : public COcrViewDlg {
public:
    explicit CDemoOcrView(CPollMarker& marker) : m_marker(marker) {}
    void OnTimer(std::uintptr_t id) override {
        COcrViewDlg::OnTimer(id);
        if (id == kCopyKeyTimer) m_marker.AfterPoll();
    }

private:
    CPollMarker& m_marker;
};

class CDemoHost : public platform::CWnd {
public:
    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_MAINMENU && wParam == MAINMENU_EXIT) SetTimer(kExitTimer, 10);
        return 0;
    }
    void OnTimer(std::uintptr_t id) override {
        KillTimer(id);
        if (id == kExitTimer) {
            delete g_pOcrWnd;
            g_pOcrWnd = nullptr;
            m_loop.End(0);
        }
    }
    static void Open(const char* target) {
        if (target && target[0] != '-') platform::SpawnDetached({"xdg-open", target});
    }
    static constexpr std::uintptr_t kExitTimer = 10;
    platform::ModalLoop m_loop;
};

}  // namespace

int main(int argc, char** argv) {
    // The copied text outlives the demo through the clipboard helper, as in the program.
    if (argc == 2 && std::strcmp(argv[1], platform::kClipboardHelperArgument) == 0)
        return platform::RunClipboardHelper();
    if (argc < 3 || !platform::InitPlatform()) return 1;
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const bool bTranslate = argc > 3 && std::strcmp(argv[3], "--translate") == 0;
    const bool bPictureOnly = argc > 3 && std::strcmp(argv[3], "--picture") == 0;
    const ServiceSettings settings = LoadServiceSettings();
    g_pServiceSettings = &settings;
    // The engine is linked in here, not loaded from beside the program.
    UseLinkedOcrEngine(&OcrWork);
    CEnvironmentMonitor::GetSystemResolution(true);
    InitDpiScale();
    CreateUiFonts(CEnvironmentMonitor::OsVersion(), g_dDpiScale);

    CDemoHost host;
    if (!host.CreateWnd(platform::WindowKind::Hidden, RECT{}, L"ocr view demo host")) return 1;
    KaUI::Init(host.GetSafeHwnd());
    KaUI::InitCallback_ShellExecute(&CDemoHost::Open);
    KaUI::InitCallback_YesNot(&AskYesOrNo);
    CWarningDlg toast;
    toast.Create();

    std::vector<DrawnLine> drawn;
    const CImage picture = DrawTextPicture(
        420, 200, 0xFFFFFF, 0x000000,
        {{L"Hello World from Lumora", 26}, {L"你好世界，文字识别", 26}, {L"Copy these lines", 26}},
        drawn);
    if (bPictureOnly) {
        CPictureWindow window;
        const RECT rc{x, y, x + picture.GetWidth(), y + picture.GetHeight()};
        if (!window.CreateWnd(platform::WindowKind::Layered, rc, L"text picture")) return 1;
        window.Show(picture);
        host.m_loop.Run();  // until the test ends it
        return 0;
    }
    CPollMarker marker;
    if (!marker.Create(L"ocr view demo marker")) return 1;
    auto* pDlg = new CDemoOcrView(marker);
    pDlg->m_nMode = bTranslate ? 7 : 0;
    pDlg->SetImage(picture, x, y);
    g_pOcrWnd = pDlg;
    if (!pDlg->Create()) return 1;
    host.m_loop.Run();

    platform::HandOverClipboard();
    delete g_pOcrWnd;
    g_pOcrWnd = nullptr;
    // As the program does: a recognition stopped by the closing window may still be ending.
    COcrWorker::WaitForWorkerThreads();
    DestroyUiFonts();
    platform::ShutdownPlatform();
    g_pServiceSettings = nullptr;
    return 0;
}
