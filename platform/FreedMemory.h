// Giving memory the program has freed back to the system. Large pictures freed in the
// middle of the heap (a capture's frozen screen once it is pinned) otherwise stay
// resident until the heap happens to reuse them.
#pragma once

namespace platform {

void ReturnFreedMemory();

}  // namespace platform
