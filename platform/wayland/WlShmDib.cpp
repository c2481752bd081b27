// Implements WlShmDib.h.
#include "platform/wayland/WlShmDib.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include "platform/wayland/WaylandBackend.h"

namespace platform::wayland {

WlShmDibMemory::~WlShmDibMemory() {
    if (bits) munmap(bits, bytes);
    if (fd >= 0) close(fd);
}

namespace {

// Past the picture's last byte, one row of the widest picture (32767 pixels): a buffer over a
// rectangle that ends on the last row but starts right of its first column ends less than
// a row from the end, and the compositor's pool counts the buffer's last row whole.
constexpr std::size_t kRowSlack = 32767 * 4;

}  // namespace

std::unique_ptr<CDib::Memory> CreateShmDibMemory(std::size_t pictureBytes) {
    auto memory = std::make_unique<WlShmDibMemory>();
    const std::size_t bytes = pictureBytes + kRowSlack;
    memory->fd = memfd_create("tesselshot-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memory->fd < 0 || ftruncate(memory->fd, off_t(bytes)) != 0) return nullptr;
    void* bits = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory->fd, 0);
    if (bits == MAP_FAILED) return nullptr;
    memory->bits = static_cast<BYTE*>(bits);
    memory->bytes = bytes;
    static std::uint64_t s_nSerial = 0;
    memory->serial = ++s_nSerial;
    // The size can no longer change under the compositor's mapping.
    fcntl(memory->fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    return memory;
}

const WlShmDibMemory* ShmMemoryOf(const CDib& dib) {
    return dynamic_cast<const WlShmDibMemory*>(&dib.GetMemory());
}

wl_buffer* CreateDibBuffer(wl_shm* shm, const CDib& dib, int x, int y, int width, int height,
                           std::uint32_t format, wl_event_queue* queue) {
    const WlShmDibMemory* memory = ShmMemoryOf(dib);
    if (!shm || !memory || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > dib.Width() || y + height > dib.Height() || memory->bytes > 0x7FFFFFFFu)
        return nullptr;
    const int offset = y * dib.Pitch() + x * 4;
    // The compositor ends the connection over a buffer whose rows, each counted whole, do
    // not all lie in the pool.
    if (std::size_t(offset) + std::size_t(dib.Pitch()) * std::size_t(height) > memory->bytes)
        return nullptr;
    wl_shm_pool* pool = wl_shm_create_pool(shm, memory->fd, int32_t(memory->bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, offset, width, height, dib.Pitch(), format);
    wl_shm_pool_destroy(pool);
    if (queue) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer), queue);
    return buffer;
}

// Shared frames go where the compositor reads them; every other picture on the heap.
std::unique_ptr<CDib::Memory> WaylandBackend::AllocateDibMemory(std::size_t bytes, bool zeroed,
                                                                DibMemory kind, bool faultIn) {
    if (kind == DibMemory::Shared && m_connection)
        if (auto memory = CreateShmDibMemory(bytes)) return memory;
    return Backend::AllocateDibMemory(bytes, zeroed, kind, faultIn);
}

}  // namespace platform::wayland
