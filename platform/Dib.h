// CDib: a top-down 32-bit BGRA picture in memory. Rows are width * 4 bytes, top row
// first. Windows show these frames and the screen is grabbed into one.
//
// Scratch pictures live on the heap. A frame that a window shows for a long time (the
// overlay's one frame) is better asked for as DibMemory::Shared: the display server then
// reads it from shared memory without a copy through the socket. Making such a segment
// costs far more than a heap block (page faults on both sides), so it pays only for a
// frame that is pushed again and again.
#pragma once

#include <memory>

#include "platform/WinTypes.h"

namespace platform {

enum class DibMemory {
    Heap,
    // Shared with the display server where it allows it; on the heap otherwise.
    Shared,
};

class CDib {
public:
    // Every byte 0 (fully transparent). Null when the memory cannot be had.
    static std::unique_ptr<CDib> Create(int width, int height, DibMemory memory = DibMemory::Heap);
    // Contents undefined: for callers that overwrite every pixel (a screen grab).
    static std::unique_ptr<CDib> CreateUninitialised(int width, int height,
                                                     DibMemory memory = DibMemory::Heap);
    // Shared where it can be, contents undefined, for GrabScreen to fill: its pages are
    // faulted in by the grab itself, piece by piece while the server copies the pieces
    // before, instead of all of them up front.
    static std::unique_ptr<CDib> CreateForGrab(int width, int height);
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

    // How the bytes are held: on the heap, or where the backend's display server reads
    // them too (shared memory), in a Memory of the backend's own. Only backends look
    // into it.
    struct Memory {
        virtual ~Memory() = default;
        BYTE* bits = nullptr;  // at least width * height * 4 bytes
    };
    const Memory& GetMemory() const { return *m_memory; }
    Memory& GetMemory() { return *m_memory; }

private:
    CDib(int width, int height, std::unique_ptr<Memory> memory);
    static std::unique_ptr<CDib> Make(int width, int height, bool zeroed, DibMemory kind,
                                      bool faultIn);

    int m_nWidth;
    int m_nHeight;
    std::unique_ptr<Memory> m_memory;
    BYTE* m_pBits;
};

}  // namespace platform
