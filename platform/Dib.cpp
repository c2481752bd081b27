/*
 * Builds the pictures: the three public makers differ only in the arguments they pass to Make,
 * which checks the size and gets the pixel memory from the connected backend.
 */
#include "platform/Dib.h"

#include "platform/Backend.h"

namespace platform {

// m_pBits reads m_memory, not the emptied parameter, and relies on m_memory being declared before
// it.
CDib::CDib(int width, int height, std::unique_ptr<Memory> memory)
    : m_nWidth(width), m_nHeight(height), m_memory(std::move(memory)), m_pBits(m_memory->bits) {}

CDib::~CDib() = default;

std::unique_ptr<CDib> CDib::Make(int width, int height, bool zeroed, DibMemory kind,
                                 bool faultIn) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    // Widened before multiplying: 32767 * 32767 * 4 is 4294705156, which a 32-bit int cannot hold.
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    std::unique_ptr<Memory> memory =
        CurrentBackend().AllocateDibMemory(bytes, zeroed, kind, faultIn);
    if (!memory) return nullptr;
    return std::unique_ptr<CDib>(new CDib(width, height, std::move(memory)));
}

std::unique_ptr<CDib> CDib::Create(int width, int height, DibMemory memory) {
    return Make(width, height, true, memory, true);
}

std::unique_ptr<CDib> CDib::CreateUninitialised(int width, int height, DibMemory memory) {
    return Make(width, height, false, memory, true);
}

std::unique_ptr<CDib> CDib::CreateForGrab(int width, int height) {
    return Make(width, height, false, DibMemory::Shared, false);
}

}  // namespace platform
