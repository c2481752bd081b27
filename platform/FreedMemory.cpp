#include "platform/FreedMemory.h"

#include <malloc.h>

namespace platform {

void ReturnFreedMemory() {
    // glibc also releases the free pages inside the heap, not only its top.
    malloc_trim(0);
}

}  // namespace platform
