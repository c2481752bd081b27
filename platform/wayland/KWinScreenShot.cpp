// Implements KWinScreenShot.h over GDBus.
#include "platform/wayland/KWinScreenShot.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/wayland/BusWait.h"

namespace platform::wayland {
namespace {

constexpr const char* kService = "org.kde.KWin.ScreenShot2";
constexpr const char* kPath = "/org/kde/KWin/ScreenShot2";

// The pixel layouts of the picture KWin writes (Qt's QImage::Format values): 32-bit words
// 0xAARRGGBB, which are BGRA bytes on a little-endian machine, or RGBA bytes.
enum class Layout { Unknown, Bgra, Rgba };
Layout LayoutOf(guint32 qtFormat) {
    switch (qtFormat) {
        case 4: case 5: case 6: return Layout::Bgra;     // RGB32, ARGB32, ARGB32 premultiplied
        case 16: case 17: case 18: return Layout::Rgba;  // RGBX8888, RGBA8888, premultiplied
        default: return Layout::Unknown;
    }
}

// How much of a picture one read takes from the pipe, and how much the pipe holds: the
// picture comes in a few large pieces instead of many 64 KiB ones, each one a wake-up.
constexpr std::size_t kChunkBytes = std::size_t(1) << 18;
constexpr int kPipeBytes = 1 << 20;

// The pixels of one row of KWin's picture into the program's BGRA with alpha 255.
void ConvertRow(const std::uint8_t* from, BYTE* to, int width, Layout layout) {
    auto* out = reinterpret_cast<std::uint32_t*>(to);
    std::memcpy(out, from, std::size_t(width) * 4);
    if (layout == Layout::Rgba) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = out[x];
            out[x] = (p & 0x0000FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        }
    }
    for (int x = 0; x < width; ++x) out[x] |= 0xFF000000u;
}

}  // namespace

struct CKWinScreenRequest::Capture {
    bool replied = false;
    GVariant* results = nullptr;
    GError* error = nullptr;
    bool ended = false;  // the pipe's write end is closed (or broke)
    int readFd = -1;     // the pipe's read end while the capture runs
    GSource* reader = nullptr;
    // Where the rows go once the reply has told their size: into at place when the
    // picture has its size, else own.
    CDib* into = nullptr;
    RECT place{};
    std::unique_ptr<CDib> own;
    BYTE* firstRow = nullptr;  // null until the reply is read (or when it cannot be)
    int pitch = 0;
    int width = 0, height = 0, rows = 0;
    std::size_t stride = 0;
    Layout layout = Layout::Unknown;
    std::vector<std::uint8_t> pending;  // bytes of rows not yet whole (or before the reply)
    std::vector<std::uint8_t> chunk;
    bool Done() const { return replied && (ended || error); }
    ~Capture() {  // a reply that came after the time limit
        if (results) g_variant_unref(results);
        if (error) g_error_free(error);
    }

    // The reply's size and layout, and where the rows go.
    void ReadReply() {
        GVariant* dict = g_variant_get_child_value(results, 0);  // the reply's a{sv}
        guint32 w = 0, h = 0, rowBytes = 0, format = 0;
        const bool known = g_variant_lookup(dict, "width", "u", &w) &&
                           g_variant_lookup(dict, "height", "u", &h) &&
                           g_variant_lookup(dict, "stride", "u", &rowBytes) &&
                           g_variant_lookup(dict, "format", "u", &format);
        g_variant_unref(dict);
        layout = LayoutOf(format);
        if (!known || layout == Layout::Unknown || w == 0 || h == 0 || w > 1u << 15 ||
            h > 1u << 15 || rowBytes < w * 4)
            return;
        width = int(w);
        height = int(h);
        stride = rowBytes;
        if (into && RectWidth(place) == width && RectHeight(place) == height) {
            firstRow = into->Row(place.top) + std::size_t(place.left) * 4;
            pitch = into->Pitch();
        } else if ((own = CDib::CreateUninitialised(width, height))) {
            firstRow = own->Row(0);
            pitch = own->Pitch();
        }
    }

    // Bytes of the picture, rows written as they become whole.
    void Take(const std::uint8_t* bytes, std::size_t count) {
        if (!firstRow) {  // the reply is still to come (or the picture cannot be read)
            if (!replied) pending.insert(pending.end(), bytes, bytes + count);
            return;
        }
        if (!pending.empty()) {
            const std::size_t part = std::min(count, stride - pending.size());
            pending.insert(pending.end(), bytes, bytes + part);
            bytes += part;
            count -= part;
            if (pending.size() < stride) return;
            PutRow(pending.data());
            pending.clear();
        }
        for (; count >= stride; bytes += stride, count -= stride) PutRow(bytes);
        pending.assign(bytes, bytes + count);
    }

    void PutRow(const std::uint8_t* bytes) {
        if (rows < height) ConvertRow(bytes, firstRow + std::size_t(pitch) * rows, width, layout);
        ++rows;
    }
};

namespace {

void OnReply(GObject* source, GAsyncResult* result, gpointer data) {
    auto& capture = *static_cast<CKWinScreenRequest::Capture*>(data);
    capture.results = g_dbus_connection_call_with_unix_fd_list_finish(
        G_DBUS_CONNECTION(source), nullptr, result, &capture.error);
    capture.replied = true;
    if (!capture.results) return;
    capture.ReadReply();
    // What came before the reply.
    std::vector<std::uint8_t> early;
    early.swap(capture.pending);
    capture.Take(early.data(), early.size());
}

gboolean OnReadable(gint fd, GIOCondition, gpointer data) {
    auto& capture = *static_cast<CKWinScreenRequest::Capture*>(data);
    capture.chunk.resize(kChunkBytes);
    const ssize_t n = read(fd, capture.chunk.data(), capture.chunk.size());
    if (n > 0) {
        capture.Take(capture.chunk.data(), std::size_t(n));
        return G_SOURCE_CONTINUE;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
    capture.ended = true;
    return G_SOURCE_REMOVE;
}

// Sends a capture call whose reply and picture come into capture on context (the
// thread's default meanwhile); without a pipe for the picture nothing is sent (and
// readFd stays -1).
void StartCapture(GDBusConnection* bus, const char* method, const CKWinScreenRequest::Arguments& arguments,
                  int timeoutMs, CKWinScreenRequest::Capture& capture, GMainContext* context) {
    int fds[2];
    // Only the read end is non-blocking: the write end's flags are KWin's, which writes
    // the whole picture at once.
    if (!bus || pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[0], F_SETPIPE_SZ, kPipeBytes);  // where the system allows it
    capture.readFd = fds[0];
    // The list owns the write end from here; it is closed once the call has sent it, so
    // that the read end sees the end of the picture when KWin closes its copy.
    GUnixFDList* fdList = g_unix_fd_list_new_from_array(&fds[1], 1);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    g_main_context_push_thread_default(context);
    g_dbus_connection_call_with_unix_fd_list(
        bus, kService, kPath, kService, method, arguments(&options), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, timeoutMs, fdList, nullptr, OnReply, &capture);
    g_main_context_pop_thread_default(context);
    g_object_unref(fdList);
    capture.reader = g_unix_fd_source_new(fds[0], GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(capture.reader, G_SOURCE_FUNC(OnReadable), &capture, nullptr);
    g_source_attach(capture.reader, context);
}

void StopReading(CKWinScreenRequest::Capture& capture) {
    if (capture.reader) {
        g_source_destroy(capture.reader);
        g_source_unref(capture.reader);
        capture.reader = nullptr;
    }
    if (capture.readFd >= 0) close(capture.readFd);
    capture.readFd = -1;
}

// The picture of a capture that has ended (or whose time is up), and its resources freed.
KWinPicture FinishCapture(CKWinScreenRequest::Capture& capture, int timeoutMs) {
    KWinPicture picture;
    const bool sent = capture.readFd >= 0;
    StopReading(capture);
    if (!sent) {
        picture.whyNot = "KWin's screenshot service cannot be reached.";
    } else if (capture.error) {
        if (gchar* name = g_dbus_error_get_remote_error(capture.error)) {
            picture.refused = std::strstr(name, "NoAuthorized") != nullptr;
            g_free(name);
        }
        picture.whyNot = std::string("KWin gave no screenshot: ") + capture.error->message + ".";
        g_clear_error(&capture.error);
    } else if (!capture.Done()) {
        picture.whyNot = "KWin gave no screenshot within " + std::to_string((timeoutMs + 999) / 1000) +
                         " s.";
    } else if (!capture.firstRow || capture.rows < capture.height) {
        picture.whyNot = "KWin's screenshot could not be read.";
    } else if (capture.own) {
        picture.pixels = std::move(capture.own);
    } else {
        picture.placed = true;
    }
    return picture;
}

CKWinScreenRequest::Calls ScreenCalls(const std::vector<std::string>& outputNames) {
    CKWinScreenRequest::Calls calls;
    for (const std::string& name : outputNames)
        calls.push_back([name](GVariantBuilder* options) {
            return g_variant_new("(sa{sv}h)", name.c_str(), options, 0);
        });
    return calls;
}

}  // namespace

CKWinScreenRequest::CKWinScreenRequest(GDBusConnection* bus, std::vector<std::string> outputNames,
                                       int timeoutMs)
    : CKWinScreenRequest(bus, "CaptureScreen", ScreenCalls(outputNames), timeoutMs) {
    m_outputNames = std::move(outputNames);
}

CKWinScreenRequest::CKWinScreenRequest(GDBusConnection* bus, const char* method, const Calls& calls,
                                       int timeoutMs)
    : m_nTimeoutMs(timeoutMs),
      m_nDeadlineUs(g_get_monotonic_time() + gint64(timeoutMs) * 1000),
      m_pContext(g_main_context_new()) {
    for (const Arguments& arguments : calls) {
        m_captures.push_back(std::make_unique<Capture>());
        StartCapture(bus, method, arguments, timeoutMs, *m_captures.back(), m_pContext);
    }
}

CKWinScreenRequest::~CKWinScreenRequest() {
    for (auto& capture : m_captures) StopReading(*capture);
    // Replies already in are handled (into the captures, still here); later ones are
    // dropped with the context.
    while (g_main_context_iteration(m_pContext, FALSE)) {
    }
    g_main_context_unref(m_pContext);
}

std::vector<KWinPicture> CKWinScreenRequest::Read(CDib* into, const std::vector<RECT>& places) {
    std::vector<KWinPicture> pictures;
    if (m_bRead) return pictures;
    m_bRead = true;
    for (std::size_t i = 0; i < m_captures.size() && i < places.size() && into; ++i) {
        m_captures[i]->into = into;
        m_captures[i]->place = places[i];
    }
    const gint64 leftMs = std::max<gint64>(0, (m_nDeadlineUs - g_get_monotonic_time()) / 1000);
    RunContextUntil(m_pContext, [&] {
        return std::all_of(m_captures.begin(), m_captures.end(), [](const auto& c) {
            return c->readFd < 0 || c->Done();
        });
    }, int(leftMs));
    for (auto& capture : m_captures) pictures.push_back(FinishCapture(*capture, m_nTimeoutMs));
    return pictures;
}

bool HasKWinScreenShot(GDBusConnection* bus) { return !BusNameOwner(bus, kService).empty(); }

std::vector<KWinPicture> CaptureKWinScreens(GDBusConnection* bus,
                                            const std::vector<std::string>& outputNames,
                                            int timeoutMs, const std::function<void()>& whileWaiting) {
    CKWinScreenRequest request(bus, outputNames, timeoutMs);
    if (whileWaiting) whileWaiting();
    return request.Read();
}

KWinPicture CaptureKWinScreen(GDBusConnection* bus, const std::string& outputName, int timeoutMs) {
    return std::move(CaptureKWinScreens(bus, {outputName}, timeoutMs).front());
}

KWinPicture CaptureKWinArea(GDBusConnection* bus, const RECT& logical, int timeoutMs) {
    const CKWinScreenRequest::Arguments area = [&](GVariantBuilder* options) {
        return g_variant_new("(iiuua{sv}h)", gint32(logical.left), gint32(logical.top),
                             guint32(logical.right - logical.left),
                             guint32(logical.bottom - logical.top), options, 0);
    };
    return std::move(CKWinScreenRequest(bus, "CaptureArea", {area}, timeoutMs).Read().front());
}

}  // namespace platform::wayland
