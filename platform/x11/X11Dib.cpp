// Implements platform/Dib.h: scratch frames on the heap, and frames asked for as shared in
// SysV shared memory that the X server attaches, so that showing them again and again
// costs no copy through the socket. Without MIT-SHM (a remote display) every frame lives
// on the heap and travels by XPutImage.
#include "platform/x11/X11Dib.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

// MADV_POPULATE_WRITE (Linux 5.14); older kernels refuse it and pages fault in as used.
constexpr int kPopulateWrite = 23;

// A segment the server has attached, already marked for removal so that it cannot
// outlive the two processes. Null when shared memory is not to be had.
std::unique_ptr<CDib::Memory> CreateSharedMemory(std::size_t bytes, bool faultIn) {
    if (!Dpy() || !ShmAvailable()) return nullptr;
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* address = shmat(id, nullptr, 0);
    auto memory = std::make_unique<SharedDibMemory>();
    memory->segment.shmid = id;
    memory->segment.readOnly = False;
    memory->bytes = bytes;
    bool attached = false;
    if (address != reinterpret_cast<void*>(-1)) {
        memory->segment.shmaddr = static_cast<char*>(address);
        // Fault every page in with one call: thousands of single faults on first touch,
        // ours and then the server's, cost more than the copy itself.
        if (faultIn) madvise(address, bytes, kPopulateWrite);
        memory->present = faultIn;
        ErrorTrap trap;
        XShmAttach(Dpy(), &memory->segment);
        attached = !trap.Failed();
    }
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
        if (address != reinterpret_cast<void*>(-1)) shmdt(address);
        memory->segment.shmaddr = nullptr;  // nothing is left for the destructor to free
        return nullptr;
    }
    memory->bits = reinterpret_cast<BYTE*>(memory->segment.shmaddr);
    return memory;
}

}  // namespace

SharedDibMemory::~SharedDibMemory() {
    if (!segment.shmaddr) return;
    if (Dpy()) {
        XShmDetach(Dpy(), &segment);
        XSync(Dpy(), False);
    }
    shmdt(segment.shmaddr);
}

void FaultInRows(CDib& dib, int top, int bottom) {
    auto* memory = dynamic_cast<SharedDibMemory*>(&dib.GetMemory());
    if (!memory || memory->present || top >= bottom) return;
    // Whole pages: the first may also hold the end of the row above, which is harmless,
    // since making a page present leaves its bytes as they are.
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(dib.Row(top)) & ~(kPage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(dib.Row(bottom - 1) + dib.Pitch());
    madvise(reinterpret_cast<void*>(begin), end - begin, kPopulateWrite);
}

void MarkPresent(CDib& dib) {
    if (auto* memory = dynamic_cast<SharedDibMemory*>(&dib.GetMemory())) memory->present = true;
}

// A fresh segment is all zero bytes, as calloc's memory is.
std::unique_ptr<CDib::Memory> X11Backend::AllocateDibMemory(std::size_t bytes, bool zeroed,
                                                            DibMemory kind, bool faultIn) {
    if (kind == DibMemory::Shared)
        if (auto memory = CreateSharedMemory(bytes, faultIn)) return memory;
    return Backend::AllocateDibMemory(bytes, zeroed, kind, faultIn);
}

XImage* WrapDib(const CDib& dib, bool shared, Visual* visual, int depth) {
    Display* dpy = Dpy();
    if (!visual) {
        visual = DefaultVisual(dpy, ScreenNumber());
        depth = DefaultDepth(dpy, ScreenNumber());
    }
    char* data = reinterpret_cast<char*>(const_cast<BYTE*>(dib.Bits()));
    XImage* image;
    if (shared) {
        const SharedDibMemory* memory = SharedMemoryOf(dib);
        if (!memory) return nullptr;
        auto* segment = const_cast<XShmSegmentInfo*>(&memory->segment);
        image =
            XShmCreateImage(dpy, visual, depth, ZPixmap, data, segment, dib.Width(), dib.Height());
    } else {
        image = XCreateImage(dpy, visual, depth, ZPixmap, 0, data, dib.Width(), dib.Height(), 32,
                             dib.Pitch());
    }
    return image;
}

void UnwrapDib(XImage* image) {
    if (!image) return;
    image->data = nullptr;  // the dib owns the bytes
    XDestroyImage(image);
}

PixelFormat FormatOfVisual(Visual* visual, int depth) {
    PixelFormat format;
    format.bitsPerPixel = depth;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(Dpy(), &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth) format.bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    format.msbFirst = ImageByteOrder(Dpy()) == MSBFirst;
    format.redMask = std::uint32_t(visual->red_mask);
    format.greenMask = std::uint32_t(visual->green_mask);
    format.blueMask = std::uint32_t(visual->blue_mask);
    return format;
}

PixelFormat FormatOfImage(const XImage& image) {
    PixelFormat format;
    format.bitsPerPixel = image.bits_per_pixel;
    format.msbFirst = image.byte_order == MSBFirst;
    format.redMask = std::uint32_t(image.red_mask);
    format.greenMask = std::uint32_t(image.green_mask);
    format.blueMask = std::uint32_t(image.blue_mask);
    return format;
}

namespace {

// A display whose pixels are not the frame's bytes (16 or 30 bits): each area converted
// into an image of the window's own format on the way.
void PutConvertedAreas(Drawable dest, GC gc, const CDib& dib, std::span<const RECT> areas,
                       Visual* visual, int depth) {
    const RECT whole{0, 0, dib.Width(), dib.Height()};
    for (const RECT& area : areas) {
        RECT r;
        if (!IntersectRect(&r, area, whole)) continue;
        XImage* image = XCreateImage(Dpy(), visual, unsigned(depth), ZPixmap, 0, nullptr,
                                     unsigned(RectWidth(r)), unsigned(RectHeight(r)), 32, 0);
        if (!image) continue;
        PixelFormat format = FormatOfImage(*image);
        if (IsSupported(format)) {
            std::vector<char> bytes(std::size_t(image->bytes_per_line) * RectHeight(r));
            image->data = bytes.data();
            ConvertFromBgra32(dib.Row(r.top) + std::size_t(r.left) * 4, dib.Pitch(), RectWidth(r),
                              RectHeight(r), format, reinterpret_cast<BYTE*>(bytes.data()),
                              image->bytes_per_line);
            XPutImage(Dpy(), dest, gc, image, 0, 0, r.left, r.top, unsigned(RectWidth(r)),
                      unsigned(RectHeight(r)));
        }
        image->data = nullptr;
        XDestroyImage(image);
    }
    XFlush(Dpy());
}

}  // namespace

void PutDibAreas(Drawable dest, GC gc, const CDib& dib, std::span<const RECT> areas, Visual* visual,
                 int depth) {
    if (!visual) {
        visual = DefaultVisual(Dpy(), ScreenNumber());
        depth = DefaultDepth(Dpy(), ScreenNumber());
    }
    if (!IsBgra32(FormatOfVisual(visual, depth)))
        return PutConvertedAreas(dest, gc, dib, areas, visual, depth);
    bool shared = IsSharedDib(dib);
    XImage* image = WrapDib(dib, shared, visual, depth);
    if (!image) return;
    const RECT whole{0, 0, dib.Width(), dib.Height()};
    for (const RECT& area : areas) {
        RECT r;
        if (!IntersectRect(&r, area, whole)) continue;
        if (shared)
            XShmPutImage(Dpy(), dest, gc, image, r.left, r.top, r.left, r.top,
                         unsigned(RectWidth(r)), unsigned(RectHeight(r)), False);
        else
            XPutImage(Dpy(), dest, gc, image, r.left, r.top, r.left, r.top, unsigned(RectWidth(r)),
                      unsigned(RectHeight(r)));
    }
    // The server reads a shared segment after the requests; one round trip for all of
    // them, before the caller draws the next frame into the same bytes. XPutImage has
    // copied the bytes into the request already, so it only needs sending.
    if (shared)
        XSync(Dpy(), False);
    else
        XFlush(Dpy());
    UnwrapDib(image);
}

}  // namespace platform::x11
