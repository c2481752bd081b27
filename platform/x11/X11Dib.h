// How a CDib's bytes are held, and copying them to a drawable. Private to platform/x11.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <span>

#include "platform/Dib.h"
#include "platform/PixelFormat.h"

namespace platform {

namespace x11 {

// A SysV segment the server has attached.
struct SharedDibMemory final : CDib::Memory {
    bool present = true;  // every page faulted in already
    XShmSegmentInfo segment{};
    std::size_t bytes = 0;
    ~SharedDibMemory() override;
};

// The dib's segment when the server reads and writes its bytes through shared memory;
// null for one on the heap.
inline const SharedDibMemory* SharedMemoryOf(const CDib& dib) {
    return dynamic_cast<const SharedDibMemory*>(&dib.GetMemory());
}
inline bool IsSharedDib(const CDib& dib) { return SharedMemoryOf(dib) != nullptr; }
// Makes the pages of rows [top, bottom) present at once, where the dib's memory was made
// without (CreateForGrab); then MarkPresent once all are.
void FaultInRows(CDib& dib, int top, int bottom);
void MarkPresent(CDib& dib);

}  // namespace x11

namespace x11 {
// How the server stores a pixel of an image of this visual and depth, and of one of its
// own images.
PixelFormat FormatOfVisual(Visual* visual, int depth);
PixelFormat FormatOfImage(const XImage& image);
// An XImage over the dib's bytes (not owning them) in the ZPixmap form of visual and
// depth (null and 0: the root's).
XImage* WrapDib(const CDib& dib, bool shared, Visual* visual = nullptr, int depth = 0);
void UnwrapDib(XImage* image);
// Copies each area (dib coordinates) of the dib to the same place of dest, all in one go;
// returns once the server has read the bytes, so the caller may change them at once.
void PutDibAreas(Drawable dest, GC gc, const CDib& dib, std::span<const RECT> areas,
                 Visual* visual = nullptr, int depth = 0);
}  // namespace x11

}  // namespace platform
