// A layered window with a soft edge, for the end-to-end tests: 200 x 160 at the position
// given as "x y", a blue picture whose alpha falls from 255 to 0 over its outer 40
// pixels. Pressing the left button in it moves it with the window manager's move.
#include <algorithm>
#include <cstdlib>

#include "platform/EventLoop.h"
#include "platform/Wnd.h"
#include "ui/LayeredFrame.h"

namespace {

constexpr int kWidth = 200, kHeight = 160, kFade = 40;

class CLayeredDemo : public platform::CWnd {
public:
    void Render() {
        LayeredFrame frame;
        if (!BeginLayeredFrame(*this, frame)) return;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                int d = std::min({x, y, kWidth - 1 - x, kHeight - 1 - y});
                int a = std::min(255, d * 255 / kFade);
                BYTE* p = frame.image.GetPixelAddress(x, y);
                p[0] = BYTE(220 * a / 255);
                p[1] = BYTE(120 * a / 255);
                p[2] = BYTE(40 * a / 255);
                p[3] = BYTE(a);
            }
        }
        UpdateLayeredFrame(frame);
    }
    void OnLButtonDown(UINT, POINT pt) override {
        RECT r = GetWindowRect();
        BeginMoveDrag(POINT{r.left + pt.x, r.top + pt.y});
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !platform::InitPlatform()) return 1;
    int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    CLayeredDemo demo;
    if (!demo.CreateWnd(platform::WindowKind::Layered, RECT{x, y, x + kWidth, y + kHeight},
                        L"layered demo"))
        return 1;
    demo.Render();
    demo.ShowWindow(false);
    platform::ModalLoop loop;
    loop.Run();
    return 0;
}
