// The text engine's start-up on a thread of its own: fontconfig reads its configuration and
// caches, Pango makes its font map, the font files are opened and the shaper warms up, in
// all 10-20 ms before the first text can be drawn. Started as soon as the fonts are known,
// this overlaps with reading the display and grabbing the screen. Pango is not used from
// two threads at once: every text call waits here until the warm-up has ended.
#include <atomic>
#include <latch>
#include <system_error>
#include <thread>

#include "platform/TextRaster.h"
#include "platform/pango/PangoContext.h"

namespace platform {
namespace {

std::atomic<bool> g_started{false};
std::latch g_done{1};
std::thread g_thread;
thread_local bool t_isWarmUp = false;

}  // namespace

void WarmUpText(const std::wstring& sample, const LogFont& font) {
    if (g_started.exchange(true)) return;
    try {
        g_thread = std::thread([sample, font] {
            t_isWarmUp = true;
            TextMask mask;
            RenderTextMask(sample, font, 512, 64, 0, mask);
            g_done.count_down();
        });
    } catch (const std::system_error&) {
        // No thread: the first text drawn starts the engine itself.
        g_done.count_down();
    }
}

void WaitForTextWarmUp() {
    if (!g_started.load(std::memory_order_acquire) || t_isWarmUp) return;
    g_done.wait();
}

void EndTextWarmUp() {
    WaitForTextWarmUp();
    if (g_thread.joinable()) g_thread.join();
}

}  // namespace platform
