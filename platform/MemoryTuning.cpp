#include "platform/MemoryTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void KeepPictureMemoryInHeap() {
#if defined(__GLIBC__)
    // 32 MiB is the largest threshold the library accepts on 64-bit systems; a whole
    // 4K frame (33 MB) is still mapped on its own, and is made once per overlay.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // The process serves one capture and then ends: what it freed stays for reuse.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace platform
