// Reading a PNG file that a screenshot service wrote into the program's picture.
#pragma once

#include <memory>
#include <string>

#include "platform/Dib.h"

namespace platform::wayland {

// The file's pixels as a top-down BGRA picture with alpha 255 (a screen has no
// transparency); null when it is not a PNG file that can be read.
std::unique_ptr<CDib> ReadPngFile(const std::string& path);

}  // namespace platform::wayland
