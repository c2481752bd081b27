// Prints the window rectangles the overlay would offer on this display, one entry a line
// ("HANDLE LEFT TOP RIGHT BOTTOM", client coordinates, right and bottom inclusive), after
// a first line "collected N in MS ms", for the end-to-end tests and for measuring.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "capture/WindowRects.h"
#include "platform/EventLoop.h"
#include "platform/Screen.h"

// With --stderr the list goes to stderr, where the test fixture collects a command's output.
int main(int argc, char** argv) {
    std::FILE* out = argc > 1 && std::string(argv[1]) == "--stderr" ? stderr : stdout;
    if (!platform::InitPlatform()) return 1;
    RECT screen = platform::GetVirtualScreenRect();
    auto start = std::chrono::steady_clock::now();
    std::vector<WindowRectEntry> entries = CollectWindowRects(screen);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(out, "collected %zu in %.2f ms\n", entries.size(), ms);
    for (const WindowRectEntry& e : entries)
        std::fprintf(out, "%" PRIu64 " %d %d %d %d\n", e.hwnd, e.rc.left, e.rc.top, e.rc.right,
                     e.rc.bottom);
    platform::ShutdownPlatform();
    return 0;
}
