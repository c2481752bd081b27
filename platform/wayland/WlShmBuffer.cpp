// Implements WlShmBuffer.h.
#include "platform/wayland/WlShmBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

namespace platform::wayland {

namespace {

// Allocates pixel memory that this process and the compositor both map, and wraps it in a
// wl_buffer. The listener clears the flag set by MarkBusy when the release event is dispatched, so
// a buffer stays busy until someone dispatches the queue it was created with.
const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }};

}  // namespace

std::unique_ptr<CWlShmBuffer> CWlShmBuffer::Create(wl_shm* shm, int width, int height,
                                                   int stride, std::uint32_t format,
                                                   wl_event_queue* queue) {
    // A pixel takes four bytes, so a width of 1920 needs a stride of at least 7680.
    if (!shm || width <= 0 || height <= 0 || stride < width * 4) return nullptr;
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    int fd = memfd_create("tesselshot-buffer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, off_t(bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    void* bits = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (bits == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // The size can no longer change under the compositor's mapping.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    std::unique_ptr<CWlShmBuffer> buffer(new CWlShmBuffer);
    buffer->m_pBits = static_cast<std::uint8_t*>(bits);
    buffer->m_nBytes = bytes;
    buffer->m_nWidth = width;
    buffer->m_nHeight = height;
    buffer->m_nStride = stride;
    buffer->m_nFormat = format;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(bytes));
    buffer->m_pBuffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    // The wl_buffer keeps the pool's memory alive in the compositor, and our mapping does not need
    // the descriptor, so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    if (queue) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer->m_pBuffer), queue);
    // The listener writes to m_bBusy through this pointer, so the object must stay at its address.
    wl_buffer_add_listener(buffer->m_pBuffer, &kBufferListener, &buffer->m_bBusy);
    return buffer;
}

CWlShmBuffer::~CWlShmBuffer() {
    if (m_pBuffer) wl_buffer_destroy(m_pBuffer);
    if (m_pBits) munmap(m_pBits, m_nBytes);
}

}  // namespace platform::wayland
