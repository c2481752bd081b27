// CDib: a top-down 32-bit BGRA picture in memory that the display server can read and
// write directly (shared memory where the server allows it). Windows show these frames
// and the screen is grabbed into one. Rows are width * 4 bytes, top row first.
#pragma once

#include <memory>

#include "platform/WinTypes.h"

namespace platform {

class CDib {
public:
    // Every byte 0 (fully transparent). Null when the memory cannot be had.
    static std::unique_ptr<CDib> Create(int width, int height);
    // Contents undefined: for callers that overwrite every pixel (a screen grab).
    static std::unique_ptr<CDib> CreateUninitialised(int width, int height);
    ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // Bytes per row.
    int Pitch() const { return m_nWidth * 4; }
    BYTE* Bits() { return m_pBits; }
    const BYTE* Bits() const { return m_pBits; }
    BYTE* Row(int y) { return m_pBits + std::size_t(y) * Pitch(); }
    const BYTE* Row(int y) const { return m_pBits + std::size_t(y) * Pitch(); }

    struct Memory;  // how the bytes are held; private to the backend
    Memory* GetMemory() const { return m_memory.get(); }
    // For the backend's Create; use Create.
    CDib(int width, int height, std::unique_ptr<Memory> memory, BYTE* bits);

private:
    int m_nWidth;
    int m_nHeight;
    std::unique_ptr<Memory> m_memory;
    BYTE* m_pBits;
};

}  // namespace platform
