/*
 * Shows a save dialog through another program and waits for it without blocking the event loop.
 * DoModal takes the first runner that starts, then a hidden window's timer polls it inside a
 * nested ModalLoop until it reports a choice, a cancel or that it cannot serve. EndDialog can
 * break in from a handler that runs in that loop.
 */
#include "platform/FileDialog.h"

#include <cstdlib>
#include <functional>

#include "platform/EventLoop.h"
#include "platform/FileDialogRunner.h"
#include "platform/WideUtf8.h"
#include "platform/Wnd.h"

namespace platform {
namespace {

constexpr UINT kPollMs = 20;
constexpr std::uintptr_t kPollTimer = 1;

// Receives the timer that looks after the dialog while the nested loop runs.
class CTickWnd : public CWnd {
public:
    explicit CTickWnd(std::function<void()> tick) : m_tick(std::move(tick)) {}
    void OnTimer(std::uintptr_t) override { m_tick(); }

private:
    std::function<void()> m_tick;
};

// The ways to try, in order. TESSELSHOT_FILE_DIALOG (portal, zenity or kdialog) picks one.
std::vector<std::unique_ptr<CFileDialog::Runner>> Runners() {
    std::vector<std::unique_ptr<CFileDialog::Runner>> runners;
    const char* chosen = std::getenv("TESSELSHOT_FILE_DIALOG");
    // Unset or empty tries all three; an unknown name leaves the list empty, and DoModal then
    // returns IDCANCEL at once.
    const std::string only = chosen ? chosen : "";
    if (only.empty() || only == "portal") runners.push_back(MakePortalRunner());
    if (only.empty() || only == "zenity") runners.push_back(MakeProcessRunner(false));
    if (only.empty() || only == "kdialog") runners.push_back(MakeProcessRunner(true));
    return runners;
}

}  // namespace

CFileDialog::CFileDialog(SaveDialogOptions options) : m_options(std::move(options)) {}

CFileDialog::~CFileDialog() {
    if (m_runner) m_runner->Cancel();
}

int CFileDialog::DoModal() {
    m_strPath.clear();
    m_bEnded = false;
    auto runners = Runners();
    std::size_t next = 0;
    // next only moves forward, so a runner that failed is not tried again: if the portal does not
    // start, zenity is next, then kdialog.
    auto startNext = [&] {
        m_runner.reset();
        while (next < runners.size()) {
            std::unique_ptr<Runner> runner = std::move(runners[next++]);
            if (runner->Start(m_options)) {
                m_runner = std::move(runner);
                return true;
            }
        }
        return false;
    };
    if (!startNext()) return IDCANCEL;

    ModalLoop loop;
    int result = IDCANCEL;
    CTickWnd ticker([&] {
        if (m_bEnded || !m_runner) {
            loop.End(IDCANCEL);
            return;
        }
        std::string path;
        switch (m_runner->Poll(path)) {
            case Runner::State::Running:
                return;
            case Runner::State::Chosen:
                m_strPath = Utf8ToWide(path);
                result = IDOK;
                break;
            case Runner::State::Cancelled:
                break;
            case Runner::State::Unavailable:
                // A runner may start and only later prove unusable; when another one starts in its
                // place, the same loop and timer carry on with it.
                if (startNext()) return;
                break;
        }
        m_runner.reset();
        loop.End(result);
    });
    if (!ticker.CreateWnd(WindowKind::Hidden, RECT{}, L"")) {
        EndDialog();
        return IDCANCEL;
    }
    // SetTimer does nothing without a handle, so the window has to be created first.
    ticker.SetTimer(kPollTimer, kPollMs);
    m_pLoop = &loop;
    loop.Run();
    m_pLoop = nullptr;
    if (m_runner) {  // ended from outside
        m_runner->Cancel();
        m_runner.reset();
    }
    // An ended dialog counts as cancelled even if a path was chosen just before.
    if (m_bEnded) result = IDCANCEL, m_strPath.clear();
    return result;
}

void CFileDialog::EndDialog() {
    m_bEnded = true;
    // At once, not on the next tick: whoever ends the dialog (the program's exit) may
    // destroy its caller's window soon after.
    if (m_pLoop) m_pLoop->End(IDCANCEL);
    if (m_runner) {
        m_runner->Cancel();
        m_runner.reset();
    }
}

}  // namespace platform
