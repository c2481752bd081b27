// A picture in the memory the Wayland backend gives shared frames (a memfd the compositor
// maps, platform/wayland/WlShmDib.h), for the tests of the code that shows or fills such
// frames. The backend is connected to sway just for the allocation.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Dib.h"
#include "tests/platform/wayland/HeadlessSway.h"

namespace tests::wayland {

inline std::unique_ptr<platform::CDib> CreateShmFrame(const CHeadlessSway& sway, int width,
                                                      int height) {
    setenv("WAYLAND_DISPLAY", sway.DisplayPath().c_str(), 1);
    setenv("TESSEL_BACKEND", "wayland", 1);
    std::string whyNot;
    if (!platform::ConnectBackend(false, whyNot)) return nullptr;
    auto frame = platform::CDib::CreateUninitialised(width, height, platform::DibMemory::Shared);
    platform::DisconnectBackend();
    return frame;
}

}  // namespace tests::wayland
