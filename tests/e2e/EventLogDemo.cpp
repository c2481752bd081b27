// A full-screen overlay window that writes every input event it receives to stderr, one
// line each ("move X Y", "down X Y", "dblclk X Y", "up X Y", "key VK control up|down"), for the
// end-to-end tests of the event layer. "ready" once it holds the keyboard and pointer.
// Typed text is logged as "char TEXT". The key P pushes two areas of a red frame to the
// screen ("pushed"). The key H stands for a slow handler: "held", then nothing more is read
// until a writer opens the FIFO named by the first argument.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/KeyState.h"
#include "platform/Screen.h"
#include "platform/WideUtf8.h"
#include "platform/Wnd.h"

namespace {

class CEventLog : public platform::CWnd {
public:
    void OnActivate(bool active) override { Log(active ? "ready" : "inactive"); }
    void OnMouseMove(UINT, POINT pt) override { Log("move", pt); }
    void OnLButtonDown(UINT, POINT pt) override { Log("down", pt); }
    void OnLButtonDblClk(UINT, POINT pt) override { Log("dblclk", pt); }
    void OnLButtonUp(UINT, POINT pt) override { Log("up", pt); }
    void OnKeyDown(UINT vk) override {
        if (vk == VK_ESCAPE) m_loop.End(0);
        if (vk == 'P') PushTwoAreas();
        if (vk == 'H') Hold();
        // Whether Control is down as the keyboard has it, not as events reported it.
        std::fprintf(stderr, "key %u control %s\n", vk,
                     platform::GetKeyState(VK_CONTROL) < 0 ? "down" : "up");
    }
    void OnChar(const std::wstring& text) override {
        std::fprintf(stderr, "char %s\n", platform::WideToUtf8(text).c_str());
    }
    platform::ModalLoop m_loop;
    std::string m_holdFifo;
    std::unique_ptr<platform::CDib> m_frame;

private:
    // A red frame of which only two areas reach the screen, in one push.
    void PushTwoAreas() {
        RECT r = GetWindowRect();
        m_frame = platform::CDib::Create(RectWidth(r), RectHeight(r), platform::DibMemory::Shared);
        if (!m_frame) return;
        auto* pixels = reinterpret_cast<std::uint32_t*>(m_frame->Bits());
        std::fill(pixels, pixels + std::size_t(m_frame->Width()) * m_frame->Height(), 0xFFFF0000u);
        SetFrame(m_frame.get());
        const RECT areas[] = {{10, 10, 60, 40}, {100, 200, 130, 260}};
        PushFrame(areas);
        Log("pushed");
    }
    void Hold() {
        Log("held");
        if (m_holdFifo.empty()) return;
        int fd = open(m_holdFifo.c_str(), O_RDONLY);  // returns once the writer opens it
        if (fd >= 0) close(fd);
    }
    static void Log(const char* what) { std::fprintf(stderr, "%s\n", what); }
    static void Log(const char* what, POINT pt) {
        std::fprintf(stderr, "%s %d %d\n", what, pt.x, pt.y);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!platform::InitPlatform()) return 1;
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    CEventLog log;
    if (argc > 1) log.m_holdFifo = argv[1];
    if (!log.CreateWnd(platform::WindowKind::Overlay, platform::GetVirtualScreenRect(),
                       L"event log"))
        return 1;
    log.ShowWindow(true);
    log.m_loop.Run();
    log.DestroyWindow();
    platform::ShutdownPlatform();
    return 0;
}
