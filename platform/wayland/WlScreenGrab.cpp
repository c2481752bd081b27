// Implements WlScreenGrab.h with zwlr_screencopy_manager_v1: capture_output (cursor left
// out) for every output, each frame copied into a wl_shm buffer of the format the
// compositor names, then turned into top-down BGRA rows with alpha 255.
#include "platform/wayland/WlScreenGrab.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <sys/mman.h>

#include <wayland-client.h>

#include "platform/wayland/WlShmBuffer.h"
#include "platform/wayland/WlShmDib.h"
#include "wayland/protocols/wlr-screencopy-unstable-v1-client-protocol.h"

namespace platform::wayland {

namespace {

struct OutputCapture {
    ~OutputCapture() {
        if (inPlace) wl_buffer_destroy(inPlace);
    }
    CWlConnection* connection = nullptr;
    // Where the copy is to go when the compositor can write it there itself: to (a
    // rectangle of into, shm memory) in the compositor's own format, size and stride.
    CDib* into = nullptr;
    RECT to{};
    wl_buffer* inPlace = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    std::uint32_t format = 0;
    int width = 0, height = 0, stride = 0;
    bool shmOffered = false;
    std::unique_ptr<CWlShmBuffer> buffer;
    bool yInvert = false;
    bool finished = false;
    bool ready = false;
};

// Formats whose bytes are B, G, R, X/A (the program's order) or R, G, B, X/A.
bool IsBgrx(std::uint32_t format) {
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888;
}
bool IsRgbx(std::uint32_t format) {
    return format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

void StartCopy(OutputCapture& capture) {
    if (capture.buffer || capture.finished) return;
    if (!capture.shmOffered || !(IsBgrx(capture.format) || IsRgbx(capture.format))) {
        capture.finished = true;
        return;
    }
    if (capture.into && IsBgrx(capture.format) && capture.width == RectWidth(capture.to) &&
        capture.height == RectHeight(capture.to) && capture.stride == capture.into->Pitch())
        capture.inPlace = CreateDibBuffer(capture.connection->Shm(), *capture.into,
                                          capture.to.left, capture.to.top, capture.width,
                                          capture.height, capture.format);
    if (capture.inPlace) {
        zwlr_screencopy_frame_v1_copy(capture.frame, capture.inPlace);
        return;
    }
    capture.buffer = CWlShmBuffer::Create(capture.connection->Shm(), capture.width,
                                          capture.height, capture.stride, capture.format);
    if (!capture.buffer) {
        capture.finished = true;
        return;
    }
    zwlr_screencopy_frame_v1_copy(capture.frame, capture.buffer->Buffer());
}

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, std::uint32_t stride) {
    auto& capture = *static_cast<OutputCapture*>(data);
    // Prefer the program's own byte order when the compositor offers more than one.
    if (capture.shmOffered && IsBgrx(capture.format)) return;
    capture.shmOffered = true;
    capture.format = format;
    capture.width = int(width);
    capture.height = int(height);
    capture.stride = int(stride);
    // Before version 3 the one buffer event is all there is.
    if (zwlr_screencopy_frame_v1_get_version(capture.frame) < 3) StartCopy(capture);
}
void OnFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
    static_cast<OutputCapture*>(data)->yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void OnReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
             std::uint32_t) {
    auto& capture = *static_cast<OutputCapture*>(data);
    capture.ready = true;
    capture.finished = true;
}
void OnFailed(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<OutputCapture*>(data)->finished = true;
}
void OnDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
              std::uint32_t) {}
void OnLinuxDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                   std::uint32_t) {}
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) {
    StartCopy(*static_cast<OutputCapture*>(data));
}

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    OnBuffer, OnFlags, OnReady, OnFailed, OnDamage, OnLinuxDmabuf, OnBufferDone};

// The copy, turned into the program's rows (alpha 255), scaled by nearest pixel to the
// rectangle to of into.
void PlaceCapture(const OutputCapture& capture, CDib& into, const RECT& to) {
    const int w = RectWidth(to), h = RectHeight(to);
    const bool swap = IsRgbx(capture.format);
    for (int y = 0; y < h; ++y) {
        // Multiplying before dividing keeps the index below capture.height, and 64 bits keep the
        // product from overflowing: for 1080 captured rows placed on 2160, row 2159 comes from
        // 2159 * 1080 / 2160 = 1079.
        int fromY = h == capture.height ? y : int(std::int64_t(y) * capture.height / h);
        // A y-inverted copy holds the bottom row first, so in a 1080-row copy the top row is read
        // from row 1079.
        if (capture.yInvert) fromY = capture.height - 1 - fromY;
        const auto* from = reinterpret_cast<const std::uint32_t*>(capture.buffer->Row(fromY));
        // Nothing is clipped here: the rectangle to has to lie inside into, or the writes below
        // leave the picture.
        auto* dst = reinterpret_cast<std::uint32_t*>(into.Row(to.top + y)) + to.left;
        if (w == capture.width && !swap) {
            for (int x = 0; x < w; ++x) dst[x] = from[x] | 0xFF000000u;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = from[w == capture.width ? x : std::int64_t(x) * capture.width / w];
            // The swap exchanges the lowest and the third byte and leaves green in place:
            // 0x00332211 becomes 0xFF112233.
            dst[x] = swap ? 0xFF000000u | (p & 0x0000FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu)
                          : p | 0xFF000000u;
        }
    }
}

// MADV_POPULATE_WRITE (Linux 5.14); older kernels refuse it and pages fault in as used.
constexpr int kPopulateWrite = 23;

// The pages of a copy's place made present in this process while the compositor copies:
// the faults are then taken beside its work, not in the pass over the copy after it.
void FaultInPlace(const OutputCapture& capture) {
    constexpr std::uintptr_t kPage = 4096;
    const auto begin =
        reinterpret_cast<std::uintptr_t>(capture.into->Row(capture.to.top)) & ~(kPage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(capture.into->Row(capture.to.bottom - 1) +
                                                      capture.into->Pitch());
    madvise(reinterpret_cast<void*>(begin), end - begin, kPopulateWrite);
}

// A copy the compositor wrote into its place: upright, alpha 255.
void FinishInPlace(const OutputCapture& capture) {
    CDib& into = *capture.into;
    const RECT& to = capture.to;
    const std::size_t bytes = std::size_t(RectWidth(to)) * 4;
    if (capture.yInvert) {
        std::vector<BYTE> row(bytes);
        for (int top = to.top, bottom = to.bottom - 1; top < bottom; ++top, --bottom) {
            BYTE* a = into.Row(top) + to.left * 4;
            BYTE* b = into.Row(bottom) + to.left * 4;
            std::memcpy(row.data(), a, bytes);
            std::memcpy(a, b, bytes);
            std::memcpy(b, row.data(), bytes);
        }
    }
    const int width = RectWidth(to);
    for (int y = to.top; y < to.bottom; ++y) {
        auto* p = reinterpret_cast<std::uint32_t*>(into.Row(y)) + to.left;
        for (int x = 0; x < width; ++x) p[x] |= 0xFF000000u;
    }
}

std::unique_ptr<CDib> ToDib(const OutputCapture& capture) {
    auto dib = CDib::CreateUninitialised(capture.width, capture.height);
    if (dib) PlaceCapture(capture, *dib, RECT{0, 0, capture.width, capture.height});
    return dib;
}


// Every output asked for a copy, waited for; empty when the compositor offers no screen
// copy. ok is false when not all copies finished and the connection then broke.
// into (shm memory, or null) with a rectangle per output: where each copy goes, written
// there by the compositor where it can.
std::vector<std::unique_ptr<OutputCapture>> CaptureOutputs(
    CWlConnection& connection, const std::vector<const WlOutput*>& outputs,
    const std::function<void()>& whileWaiting, int timeoutMs, bool& ok, CDib* into = nullptr,
    const std::vector<RECT>& places = {}) {
    ok = false;
    std::vector<std::unique_ptr<OutputCapture>> captures;
    if (!connection.Screencopy() || !connection.Shm()) return captures;
    for (const WlOutput* output : outputs) {
        auto capture = std::make_unique<OutputCapture>();
        capture->connection = &connection;
        if (into && ShmMemoryOf(*into) && captures.size() < places.size()) {
            capture->into = into;
            capture->to = places[captures.size()];
        }
        capture->frame = zwlr_screencopy_manager_v1_capture_output(connection.Screencopy(),
                                                                   /*overlay_cursor=*/0,
                                                                   output->output);
        zwlr_screencopy_frame_v1_add_listener(capture->frame, &kFrameListener, capture.get());
        captures.push_back(std::move(capture));
    }
    // The compositor copies only once it has a buffer for each output, and the buffer's
    // size comes in its answer: the work beside the copy starts after that answer (one
    // round trip), or the copy would wait for that work.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto msLeft = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return int(std::max<std::int64_t>(0, left.count()));
    };
    auto all = [&](auto isDone) {
        return std::all_of(captures.begin(), captures.end(), [&](const auto& c) { return isDone(*c); });
    };
    connection.DispatchUntil(
        [&] { return all([](const OutputCapture& c) { return c.buffer || c.finished; }); },
        msLeft());
    wl_display_flush(connection.Display());
    for (const auto& capture : captures)
        if (capture->inPlace) FaultInPlace(*capture);
    if (whileWaiting) whileWaiting();
    const bool allFinished = connection.DispatchUntil(
        [&] { return all([](const OutputCapture& c) { return c.finished; }); }, msLeft());
    for (const auto& capture : captures) zwlr_screencopy_frame_v1_destroy(capture->frame);
    ok = allFinished || connection.Roundtrip();
    return captures;
}

}  // namespace

std::vector<OutputGeometry> OutputGeometries(const std::vector<const WlOutput*>& outputs) {
    std::vector<OutputGeometry> geometries;
    for (const WlOutput* output : outputs) {
        geometries.push_back({output->name,
                              RECT{output->logicalX, output->logicalY,
                                   output->logicalX + output->logicalWidth,
                                   output->logicalY + output->logicalHeight},
                              output->modeWidth, output->modeHeight, output->scale});
    }
    return geometries;
}

std::vector<OutputPicture> GrabOutputs(CWlConnection& connection,
                                       const std::vector<const WlOutput*>& outputs,
                                       const std::function<void()>& whileWaiting,
                                       int timeoutMs) {
    bool ok = false;
    const auto captures = CaptureOutputs(connection, outputs, whileWaiting, timeoutMs, ok);
    if (!ok) return {};
    std::vector<OutputPicture> pictures;
    // With ok true there is one capture per output, so the index fits both lists.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        pictures.push_back({outputs[i], captures[i]->ready ? ToDib(*captures[i]) : nullptr});
    return pictures;
}

bool GrabVirtualScreenInto(CWlConnection& connection, const std::vector<const WlOutput*>& outputs,
                           const VirtualScreen& screen, CDib& into,
                           const std::function<void()>& whileWaiting, int timeoutMs) {
    if (into.Width() != RectWidth(screen.rect) || into.Height() != RectHeight(screen.rect) ||
        outputs.size() != screen.outputs.size())
        return false;
    std::vector<RECT> places;
    for (const RECT& o : screen.outputs)
        places.push_back(RECT{o.left - screen.rect.left, o.top - screen.rect.top,
                              o.right - screen.rect.left, o.bottom - screen.rect.top});
    bool ok = false;
    const auto captures =
        CaptureOutputs(connection, outputs, whileWaiting, timeoutMs, ok, &into, places);
    if (!ok) return false;
    std::vector<RECT> copied;
    for (std::size_t i = 0; i < captures.size(); ++i) {
        if (!captures[i]->ready) continue;
        if (captures[i]->inPlace)
            FinishInPlace(*captures[i]);
        else
            PlaceCapture(*captures[i], into, places[i]);
        copied.push_back(places[i]);
    }
    FillBlackOutside(into, copied);
    return true;
}

std::unique_ptr<CDib> ComposeVirtualScreen(const VirtualScreen& screen,
                                           const std::vector<OutputPicture>& pictures) {
    const int width = RectWidth(screen.rect), height = RectHeight(screen.rect);
    auto dib = CDib::CreateUninitialised(width, height);
    if (!dib) return nullptr;
    FillBlackOutside(*dib, {});
    for (std::size_t i = 0; i < pictures.size() && i < screen.outputs.size(); ++i) {
        if (!pictures[i].pixels) continue;
        RECT to = screen.outputs[i];
        to.left -= screen.rect.left;
        to.right -= screen.rect.left;
        to.top -= screen.rect.top;
        to.bottom -= screen.rect.top;
        PlacePicture(*pictures[i].pixels, *dib, to);
    }
    return dib;
}

void PlacePicture(const CDib& from, CDib& into, const RECT& to) {
    const int w = RectWidth(to), h = RectHeight(to);
    const bool sameSize = from.Width() == w && from.Height() == h;
    for (int y = 0; y < h; ++y) {
        const int fromY = sameSize ? y : int(std::int64_t(y) * from.Height() / h);
        const auto* src = reinterpret_cast<const std::uint32_t*>(from.Row(fromY));
        auto* dst = reinterpret_cast<std::uint32_t*>(into.Row(to.top + y)) + to.left;
        if (sameSize) {
            std::memcpy(dst, src, std::size_t(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) dst[x] = src[std::int64_t(x) * from.Width() / w];
    }
}

void FillBlackOutside(CDib& dib, const std::vector<RECT>& covered) {
    for (int y = 0; y < dib.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dib.Row(y));
        std::vector<std::pair<int, int>> spans;
        for (const RECT& r : covered)
            if (y >= r.top && y < r.bottom) spans.emplace_back(r.left, r.right);
        std::sort(spans.begin(), spans.end());
        int x = 0;
        for (auto [left, right] : spans) {
            if (left > x) std::fill(row + x, row + std::min(left, dib.Width()), 0xFF000000u);
            x = std::max(x, std::min(right, dib.Width()));
        }
        if (x < dib.Width()) std::fill(row + x, row + dib.Width(), 0xFF000000u);
    }
}

}  // namespace platform::wayland
