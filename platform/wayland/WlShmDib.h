// Pictures whose bytes the compositor can read where they lie: a CDib asked for as
// DibMemory::Shared lives in a sealed memfd, and wl_buffers over parts of it let the
// overlay show its frame, and the screen copy fill it, without a copy in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Dib.h"

struct wl_buffer;
struct wl_event_queue;
struct wl_shm;

namespace platform::wayland {

struct WlShmDibMemory final : CDib::Memory {
    ~WlShmDibMemory() override;
    int fd = -1;
    std::size_t bytes = 0;  // mapped and in the memfd: the picture's and a row's slack
    // Tells this memory from any later one made at the same address.
    std::uint64_t serial = 0;
};

// pictureBytes in a fresh memfd (all zero, as calloc's memory is); null when it cannot be
// had.
std::unique_ptr<CDib::Memory> CreateShmDibMemory(std::size_t pictureBytes);

// dib's memory when it is a memfd of CreateShmDibMemory; null else.
const WlShmDibMemory* ShmMemoryOf(const CDib& dib);

// A wl_buffer of width x height pixels of dib (in shm memory) whose top-left pixel is
// (x, y), rows dib's pitch apart; its events arrive on queue (null: the display's default
// queue). Null when dib is not in shm memory or the rectangle is not inside it.
wl_buffer* CreateDibBuffer(wl_shm* shm, const CDib& dib, int x, int y, int width, int height,
                           std::uint32_t format, wl_event_queue* queue = nullptr);

}  // namespace platform::wayland
