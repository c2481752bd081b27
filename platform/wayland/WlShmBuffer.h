// CWlShmBuffer: a wl_buffer of 32-bit pixels (XRGB8888 or ARGB8888: B, G, R, A bytes in
// memory, the program's own order) in an anonymous memfd shared with the compositor.
// The compositor holds a buffer from the commit that attaches it until it sends release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_event_queue;
struct wl_shm;

namespace platform::wayland {

class CWlShmBuffer {
public:
    // stride in bytes (at least width * 4); format a wl_shm_format. The release event
    // arrives on queue (null: the display's default queue). Null when memory or the pool
    // cannot be had.
    static std::unique_ptr<CWlShmBuffer> Create(wl_shm* shm, int width, int height, int stride,
                                                std::uint32_t format,
                                                wl_event_queue* queue = nullptr);
    ~CWlShmBuffer();
    CWlShmBuffer(const CWlShmBuffer&) = delete;
    CWlShmBuffer& operator=(const CWlShmBuffer&) = delete;

    wl_buffer* Buffer() const { return m_pBuffer; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Stride() const { return m_nStride; }
    std::uint32_t Format() const { return m_nFormat; }
    std::uint8_t* Bits() const { return m_pBits; }
    std::uint8_t* Row(int y) const { return m_pBits + std::size_t(y) * m_nStride; }

    // Attached and committed, not released yet: the compositor may read it.
    bool Busy() const { return m_bBusy; }
    void MarkBusy() { m_bBusy = true; }

private:
    CWlShmBuffer() = default;

    wl_buffer* m_pBuffer = nullptr;
    std::uint8_t* m_pBits = nullptr;
    std::size_t m_nBytes = 0;
    int m_nWidth = 0, m_nHeight = 0, m_nStride = 0;
    std::uint32_t m_nFormat = 0;
    bool m_bBusy = false;
};

}  // namespace platform::wayland
