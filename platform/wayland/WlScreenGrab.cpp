// Implements WlScreenGrab.h with zwlr_screencopy_manager_v1: capture_output (cursor left
// out) for every output, each frame copied into a wl_shm buffer of the format the
// compositor names, then turned into top-down BGRA rows with alpha 255.
#include "platform/wayland/WlScreenGrab.h"

#include <algorithm>
#include <cstring>

#include <wayland-client.h>

#include "platform/wayland/WlShmBuffer.h"
#include "wayland/protocols/wlr-screencopy-unstable-v1-client-protocol.h"

namespace platform::wayland {

namespace {

struct OutputCapture {
    CWlConnection* connection = nullptr;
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

std::unique_ptr<CDib> ToDib(const OutputCapture& capture) {
    auto dib = CDib::CreateUninitialised(capture.width, capture.height);
    if (!dib) return nullptr;
    const bool swap = IsRgbx(capture.format);
    for (int y = 0; y < capture.height; ++y) {
        const std::uint8_t* from = capture.buffer->Row(capture.yInvert ? capture.height - 1 - y : y);
        BYTE* to = dib->Row(y);
        for (int x = 0; x < capture.width; ++x, from += 4, to += 4) {
            to[0] = swap ? from[2] : from[0];
            to[1] = from[1];
            to[2] = swap ? from[0] : from[2];
            to[3] = 255;
        }
    }
    return dib;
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
    if (!connection.Screencopy() || !connection.Shm()) return {};
    std::vector<std::unique_ptr<OutputCapture>> captures;
    for (const WlOutput* output : outputs) {
        auto capture = std::make_unique<OutputCapture>();
        capture->connection = &connection;
        capture->frame = zwlr_screencopy_manager_v1_capture_output(connection.Screencopy(),
                                                                   /*overlay_cursor=*/0,
                                                                   output->output);
        zwlr_screencopy_frame_v1_add_listener(capture->frame, &kFrameListener, capture.get());
        captures.push_back(std::move(capture));
    }
    wl_display_flush(connection.Display());
    if (whileWaiting) whileWaiting();
    const bool allFinished = connection.DispatchUntil(
        [&] {
            for (const auto& capture : captures)
                if (!capture->finished) return false;
            return true;
        },
        timeoutMs);
    std::vector<OutputPicture> pictures;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        OutputPicture picture{outputs[i], nullptr};
        if (captures[i]->ready) picture.pixels = ToDib(*captures[i]);
        zwlr_screencopy_frame_v1_destroy(captures[i]->frame);
        pictures.push_back(std::move(picture));
    }
    if (!allFinished && !connection.Roundtrip()) return {};
    return pictures;
}

std::unique_ptr<CDib> ComposeVirtualScreen(const VirtualScreen& screen,
                                           const std::vector<OutputPicture>& pictures) {
    const int width = RectWidth(screen.rect), height = RectHeight(screen.rect);
    auto dib = CDib::CreateUninitialised(width, height);
    if (!dib) return nullptr;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dib->Row(y));
        std::fill(row, row + width, 0xFF000000u);
    }
    for (std::size_t i = 0; i < pictures.size() && i < screen.outputs.size(); ++i) {
        const CDib* from = pictures[i].pixels.get();
        if (!from) continue;
        RECT to = screen.outputs[i];
        to.left -= screen.rect.left;
        to.right -= screen.rect.left;
        to.top -= screen.rect.top;
        to.bottom -= screen.rect.top;
        const int w = RectWidth(to), h = RectHeight(to);
        const bool sameSize = from->Width() == w && from->Height() == h;
        for (int y = 0; y < h; ++y) {
            const int fromY = sameSize ? y : int(std::int64_t(y) * from->Height() / h);
            const auto* src = reinterpret_cast<const std::uint32_t*>(from->Row(fromY));
            auto* dst = reinterpret_cast<std::uint32_t*>(dib->Row(to.top + y)) + to.left;
            if (sameSize) {
                std::memcpy(dst, src, std::size_t(w) * 4);
                continue;
            }
            for (int x = 0; x < w; ++x) dst[x] = src[std::int64_t(x) * from->Width() / w];
        }
    }
    return dib;
}

}  // namespace platform::wayland
