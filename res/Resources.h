// The PNG skin pictures, built into the program by resource id (res/png/<id>-<name>.png),
// so that the program needs no files beside it.
#pragma once

#include <cstdint>
#include <span>

// The bytes of the PNG file with this resource id; empty when the program has no such picture.
// The bytes live as long as the program.
std::span<const std::uint8_t> FindPngResource(unsigned id);
