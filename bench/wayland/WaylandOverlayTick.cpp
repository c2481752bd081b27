// The overlay's redraw ticks (tessel_overlay_bench) on a private headless sway, the frame
// pushed to layer surfaces through wl_shm: the same figures as on Xvfb, for one size.
//   wayland_overlay_tick [WIDTHxHEIGHT SCALE [benchmark options]]   (default 3840x2160 2)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/wayland/HeadlessSway.h"

int main(int argc, char** argv) {
    int width = 3840, height = 2160, scale = 2;
    if (argc > 2 && (std::sscanf(argv[1], "%dx%d", &width, &height) != 2 ||
                     (scale = std::atoi(argv[2])) < 1))
        return 2;
    tests::wayland::CHeadlessSway sway({{width, height, scale, 0, 0}});
    if (!sway.Started()) {
        std::fprintf(stderr, "%s\n", sway.Error().c_str());
        return 1;
    }
    std::vector<std::string> command = {"env", "TESSEL_BACKEND=wayland", "DISPLAY=",
                                        OVERLAY_BENCH_BINARY};
    for (int i = 3; i < argc; ++i) command.push_back(argv[i]);
    int status = -1;
    std::fputs(sway.Run(command, &status, 600000).c_str(), stdout);
    return status == 0 ? 0 : 1;
}
