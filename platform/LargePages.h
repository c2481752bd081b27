// Large pictures in ordinary memory fill faster in large pages: a screen-sized buffer in
// 4 KiB pages costs thousands of page faults on first touch, more than the copy into it.
#pragma once

#include <cstddef>

namespace platform {
// Asks the system to back the untouched memory [address, address + bytes) with large
// pages where it can (transparent huge pages on Linux). A hint: nothing changes when the
// system declines.
void AdviseLargePages(void* address, std::size_t bytes);
}  // namespace platform
