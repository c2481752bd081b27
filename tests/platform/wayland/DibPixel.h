// One pixel of a picture the program made, as the 32-bit value the compositor's pictures
// are compared with.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/Dib.h"

namespace tests::wayland {

inline std::uint32_t PixelAt(const platform::CDib& dib, int x, int y) {
    std::uint32_t pixel;
    std::memcpy(&pixel, dib.Row(y) + x * 4, 4);
    return pixel;
}

}  // namespace tests::wayland
