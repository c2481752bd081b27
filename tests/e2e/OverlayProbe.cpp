// Drives a real overlay on the current display through moves, a drag, grip drags and a
// move of the selection, and after every redraw tick checks that the frame, recomposed in
// parts, holds exactly the pixels of a full composition. Exit status 0 when it always
// does; otherwise the first difference is printed.
#include <cstdio>
#include <cstring>
#include <vector>

#include "capture/RoScreenshotDlg.h"
#include "kacommon/DpiScale.h"
#include "kacommon/EnvironmentMonitor.h"
#include "platform/EventLoop.h"
#include "platform/Screen.h"
#include "ui/UiFonts.h"

namespace {

class ProbeOverlay : public CRoScreenshotDlg {
public:
    using CRoScreenshotDlg::OnRedrawTick;
};

int g_checks = 0;

bool TickMatchesFullComposition(ProbeOverlay& overlay, const char* step) {
    overlay.OnRedrawTick();
    const platform::CDib& frame = *overlay.GetFrame();
    const std::size_t bytes = std::size_t(frame.Pitch()) * frame.Height();
    std::vector<BYTE> ticked(frame.Bits(), frame.Bits() + bytes);
    overlay.ComposeFrame();
    ++g_checks;
    if (std::memcmp(ticked.data(), frame.Bits(), bytes) == 0) return true;
    std::size_t i = 0;
    while (ticked[i] == frame.Bits()[i]) ++i;
    std::fprintf(stderr, "%s: pixel (%zu, %zu) differs from a full composition\n", step,
                 i % std::size_t(frame.Pitch()) / 4, i / std::size_t(frame.Pitch()));
    return false;
}

bool Move(ProbeOverlay& overlay, int x, int y, const char* step, UINT flags = 0) {
    overlay.OnMouseMove(flags, POINT{x, y});
    return TickMatchesFullComposition(overlay, step);
}

}  // namespace

int main() {
    if (!platform::InitPlatform()) return 2;
    CEnvironmentMonitor::GetSystemResolution(true);
    InitDpiScale();
    CreateUiFonts(CEnvironmentMonitor::OsVersion(), g_dDpiScale);
    RECT screen = platform::GetVirtualScreenRect();
    const int w = RectWidth(screen), h = RectHeight(screen);
    bool ok;
    {
        ProbeOverlay overlay;
        if (!overlay.Create() || !overlay.GetFrame()) return 2;
        overlay.ComposeFrame();
        overlay.FinishAfterFirstFrame();
        ok = true;
        // The magnifier around the screen, flipping at every edge.
        const POINT path[] = {{10, 10},    {13, 12}, {w / 2, h / 2}, {w - 5, 20},   {w - 5, h - 5},
                              {20, h - 3}, {0, 0},   {w - 1, h - 1}, {w / 3, h / 3}};
        for (POINT p : path) ok = ok && Move(overlay, p.x, p.y, "magnifier");
        // A drag from the middle out to the bottom-right and back past its start.
        overlay.OnLButtonDown(MK_LBUTTON, POINT{w / 3, h / 3});
        ok = ok && TickMatchesFullComposition(overlay, "press");
        for (int step = 1; step <= 6; ++step)
            ok = ok && Move(overlay, w / 3 + step * 37, h / 3 + step * 23, "drag", MK_LBUTTON);
        ok = ok && Move(overlay, w / 3 - 50, h / 3 - 40, "drag back", MK_LBUTTON);
        ok = ok && Move(overlay, w / 2, h / 2, "drag", MK_LBUTTON);
        overlay.OnLButtonUp(0, POINT{w / 2, h / 2});
        ok = ok && TickMatchesFullComposition(overlay, "release");
        // The bottom-right grip past the left side, then an edge grip.
        overlay.OnLButtonDown(MK_LBUTTON, POINT{w / 2, h / 2});
        for (int x = w / 2; x > w / 6; x -= 41)
            ok = ok && Move(overlay, x, h / 2 + (w / 2 - x) / 3, "corner grip", MK_LBUTTON);
        overlay.OnLButtonUp(0, POINT{w / 6, h / 2});
        ok = ok && TickMatchesFullComposition(overlay, "grip release");
        // Moving the selection against the edges.
        RECT sel = overlay.GetSelection();
        POINT inside{(sel.left + sel.right) / 2, (sel.top + sel.bottom) / 2};
        overlay.OnLButtonDown(MK_LBUTTON, inside);
        const POINT moves[] = {{inside.x + 300, inside.y + 200},
                               {w + 400, inside.y},
                               {-500, -500},
                               {inside.x, inside.y}};
        for (POINT p : moves) ok = ok && Move(overlay, p.x, p.y, "move", MK_LBUTTON);
        overlay.OnLButtonUp(0, inside);
        ok = ok && TickMatchesFullComposition(overlay, "move release");
        platform::PumpEvents(0);
    }
    DestroyUiFonts();
    platform::ShutdownPlatform();
    std::printf("%d ticks checked\n", g_checks);
    return ok ? 0 : 1;
}
