// What the Wayland tests wait for and compare on the compositor's pictures.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "tests/platform/wayland/HeadlessSway.h"

namespace tests::wayland {

// The output's picture is read back until it shows what is waited for (a frame of the
// program), at most 20 s.
inline bool WaitForScreen(const CHeadlessSway& sway, const std::string& output,
                          const std::function<bool(const Picture&)>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const Picture picture = sway.Grim(output);
        if (!picture.pixels.empty() && condition(picture)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The overlay's dimming: no channel brighter, one at least darker.
inline bool Darker(std::uint32_t shown, std::uint32_t original) {
    bool lower = false;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned a = (shown >> shift) & 0xFF, b = (original >> shift) & 0xFF;
        if (a > b) return false;
        lower = lower || a < b;
    }
    return lower;
}

}  // namespace tests::wayland
