// How the process asks the C library for the large blocks its pictures need.
#pragma once

namespace platform {

// Keeps blocks of up to 32 MiB (an annotation layer, a mask) in the heap and the heap from
// being trimmed at every free. A drag rebuilds the layer of the annotation on every tick;
// with the library's defaults each rebuild maps fresh pages that the kernel must fault in
// and zero, which costs more than the drawing itself. Call once, before the first picture.
void KeepPictureMemoryInHeap();

}  // namespace platform
