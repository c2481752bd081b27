// The program's host with a test driver beside it, for the end-to-end tests of pinned
// previews and the memory benchmark: exact selections and annotations, pinned the way
// the toolbar's "Screenshot preview" button pins them. It runs the real host window
// (captures, kept windows, the exit and the clipboard hand-over) and holds the instance lock, so a second start of the program asks it for a new capture.
// The driver, a hidden window titled "Tessel pin demo", takes one program message:
//   kPinDemoPin  wParam = left | top << 16, lParam = right | bottom << 16 (client
//                coordinates, inclusive): drags that selection out on the current
//                overlay, draws the two demo annotations and pins it
// and then writes the pinned picture to DIR/pinN.raw (width, height, then BGRA rows)
// and its PNG (as the program encodes it) to DIR/pinN.png, and prints "pinned N L T R B"
// (N counts from 1) on stderr. A hidden window titled "Tessel pin demo marker" answers
// the tests' round trips (DemoMarker.h).
// Usage: tessel_pin_demo DIR      (an empty DIR: no files are written)
//        tessel_pin_demo --pin LEFT TOP RIGHT BOTTOM   (sends kPinDemoPin to the running one)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DemoAnnotations.h"
#include "DemoMarker.h"
#include "app/TesselDlg.h"
#include "kacommon/DpiScale.h"
#include "kacommon/EnvironmentMonitor.h"
#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/Instance.h"
#include "ui/PngEncode.h"
#include "ui/UiFonts.h"

namespace {

constexpr UINT kPinDemoPin = WM_USER + 310;

void WriteRaw(const CImage& picture, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const int size[2] = {picture.GetWidth(), picture.GetHeight()};
    out.write(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < picture.GetHeight(); ++y)
        out.write(reinterpret_cast<const char*>(picture.GetPixelAddress(0, y)),
                  std::streamsize(picture.GetWidth()) * 4);
}

void WritePng(const CImage& picture, const std::string& path) {
    std::vector<std::uint8_t> png;
    if (!EncodePng(picture, png)) return;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

class CPinDriver : public platform::CWnd {
public:
    explicit CPinDriver(std::string dir) : m_dir(std::move(dir)) {}
    bool AcceptsMessageFromOtherProcesses(UINT message) const override {
        return message == kPinDemoPin;
    }
    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kPinDemoPin)
            Pin(POINT{int(wParam & 0xFFFF), int(wParam >> 16)},
                POINT{int(lParam & 0xFFFF), int(lParam >> 16)});
        return 0;
    }

private:
    void Pin(POINT from, POINT to) {
        CRoScreenshotDlg* overlay = g_pHostDlg ? g_pHostDlg->GetShotDlg() : nullptr;
        if (!overlay || !overlay->IsWindowVisible()) {
            std::fprintf(stderr, "no overlay to pin from\n");
            return;
        }
        // As the user drags it out.
        overlay->OnLButtonDown(MK_LBUTTON, from);
        overlay->OnMouseMove(MK_LBUTTON, to);
        overlay->OnLButtonUp(0, to);
        const RECT sel = overlay->GetSelection();
        AddDemoAnnotations(overlay->GetToolList(), sel);
        overlay->PinPreview();
        CShotPreviewDlg* preview = overlay->GetPreview();
        if (!preview || !preview->m_pImage) {
            std::fprintf(stderr, "nothing pinned\n");
            return;
        }
        const std::string base = m_dir + "/pin" + std::to_string(++m_nPins);
        // The memory benchmark writes no files: the PNG encoder's threads would leave their
        // heaps behind in the driver, which is not what pinning itself keeps.
        if (!m_dir.empty()) {
            WriteRaw(*preview->m_pImage, base + ".raw");
            WritePng(*preview->m_pImage, base + ".png");
        }
        std::fprintf(stderr, "pinned %d %ld %ld %ld %ld\n", m_nPins, long(sel.left), long(sel.top),
                     long(sel.right), long(sel.bottom));
    }

    std::string m_dir;
    int m_nPins = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // The clipboard hand-over restarts this program in its serving mode.
    if (argc == 2 && std::strcmp(argv[1], platform::kClipboardHelperArgument) == 0)
        return platform::RunClipboardHelper();
    if (argc == 6 && std::strcmp(argv[1], "--pin") == 0) {
        if (!platform::InitPlatform()) return 2;
        const auto at = [&](int i) { return std::uintptr_t(std::atoi(argv[i])) & 0xFFFF; };
        const bool sent = platform::PostToRunningInstance(
            L"Tessel pin demo", kPinDemoPin, at(2) | at(3) << 16, LPARAM(at(4) | at(5) << 16));
        platform::ShutdownPlatform();
        return sent ? 0 : 1;
    }
    if (argc != 2 || !platform::InitPlatform()) return 2;
    CEnvironmentMonitor::GetSystemResolution(true);
    InitDpiScale();
    CreateUiFonts(CEnvironmentMonitor::OsVersion(), g_dDpiScale);
    if (!platform::AcquireInstanceLock("TesselShotApp Instance", 500)) return 3;
    {
        CPinDriver driver(argv[1]);
        if (!driver.CreateWnd(platform::WindowKind::Hidden, RECT{}, L"Tessel pin demo")) return 2;
        driver.SetWindowText(L"Tessel pin demo");
        CDemoMarker marker;
        if (!marker.Create(L"Tessel pin demo marker")) return 2;
        CTesselDlg host;
        host.DoModal();
    }
    DestroyUiFonts();
    platform::ShutdownPlatform();
    return 0;
}
