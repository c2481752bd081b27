// One capture's start as the overlay makes it, timed: the window list (what the overlay
// needs before its first picture), then the worker's question for the window under the
// pointer, until the pick at the pointer selects a control smaller than that window.
// Prints "start_ms=… control_ms=… controls=N" (control_ms counted from the same start).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "capture/AccessibleRects.h"
#include "platform/EventLoop.h"
#include "platform/Screen.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s X Y (the pointer, screen coordinates)\n", argv[0]);
        return 2;
    }
    const POINT pointer{std::atoi(argv[1]), std::atoi(argv[2])};
    if (!platform::InitPlatform()) return 1;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    const auto start = Clock::now();
    const RECT screen = platform::GetVirtualScreenRect();
    std::vector<platform::NativeWindow> desktop = platform::ListDesktopWindows();
    std::vector<WindowRectEntry> entries = CollectWindowRects(desktop, screen);
    const double startMs = ms(start);
    const POINT client{pointer.x - screen.left, pointer.y - screen.top};
    const RECT window = PickWindowRect(entries, client);

    const platform::NativeWindow* under = nullptr;
    for (const platform::NativeWindow& w : desktop)
        if (w.visible && !w.minimised && PtInRect(w.rect, pointer)) {
            under = &w;
            break;
        }
    if (!under) return 1;
    platform::AccessibleWindowQuery query;
    query.pid = under->pid;
    query.client = under->client;
    query.pointer = pointer;
    // As the overlay does: on a thread of its own.
    platform::AccessibleWindow found;
    std::thread([&] { found = platform::ListAccessibleComponents(query); }).join();
    AddAccessibleRects(entries, desktop, under->handle, AccessibleRectsOnScreen(found, *under),
                       screen);
    const RECT picked = PickWindowRect(entries, client);
    const double controlMs = ms(start);
    const bool control = RectWidth(picked) < RectWidth(window) || RectHeight(picked) < RectHeight(window);
    std::printf("start_ms=%.2f control_ms=%.2f controls=%zu selected=%s\n", startMs, controlMs,
                found.components.size(), control ? "control" : "window");
    platform::ShutdownPlatform();
    return control ? 0 : 1;
}
