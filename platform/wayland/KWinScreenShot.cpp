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

struct Capture {
    bool replied = false;
    GVariant* results = nullptr;
    GError* error = nullptr;
    std::vector<std::uint8_t> bytes;
    bool ended = false;  // the pipe's write end is closed (or broke)
    int readFd = -1;     // the pipe's read end while the capture runs
    GSource* reader = nullptr;
    bool Done() const { return replied && (ended || error); }
    Capture() = default;
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture() {  // a reply that came after the time limit
        if (results) g_variant_unref(results);
        if (error) g_error_free(error);
    }
};

void OnReply(GObject* source, GAsyncResult* result, gpointer data) {
    auto& capture = *static_cast<Capture*>(data);
    capture.results = g_dbus_connection_call_with_unix_fd_list_finish(
        G_DBUS_CONNECTION(source), nullptr, result, &capture.error);
    capture.replied = true;
}

gboolean OnReadable(gint fd, GIOCondition, gpointer data) {
    auto& capture = *static_cast<Capture*>(data);
    std::uint8_t chunk[65536];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
        capture.bytes.insert(capture.bytes.end(), chunk, chunk + n);
        return G_SOURCE_CONTINUE;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
    capture.ended = true;
    return G_SOURCE_REMOVE;
}

std::unique_ptr<CDib> ToDib(GVariant* results, const std::vector<std::uint8_t>& bytes) {
    guint32 width = 0, height = 0, stride = 0, format = 0;
    if (!g_variant_lookup(results, "width", "u", &width) ||
        !g_variant_lookup(results, "height", "u", &height) ||
        !g_variant_lookup(results, "stride", "u", &stride) ||
        !g_variant_lookup(results, "format", "u", &format))
        return nullptr;
    const Layout layout = LayoutOf(format);
    if (layout == Layout::Unknown || width == 0 || height == 0 || width > 1u << 15 ||
        height > 1u << 15 || stride < width * 4 || bytes.size() < std::size_t(stride) * height)
        return nullptr;
    auto dib = CDib::CreateUninitialised(int(width), int(height));
    if (!dib) return nullptr;
    for (guint32 y = 0; y < height; ++y) {
        const std::uint8_t* from = bytes.data() + std::size_t(stride) * y;
        BYTE* to = dib->Row(int(y));
        for (guint32 x = 0; x < width; ++x, from += 4, to += 4) {
            const bool rgba = layout == Layout::Rgba;
            to[0] = rgba ? from[2] : from[0];
            to[1] = from[1];
            to[2] = rgba ? from[0] : from[2];
            to[3] = 255;
        }
    }
    return dib;
}

// Makes one of ScreenShot2's capture calls' arguments from its options and the pipe's
// index in the call's descriptor list.
using CaptureArguments = std::function<GVariant*(GVariantBuilder* options)>;

// Sends a capture call whose reply and picture come into capture on context; without a
// pipe for the picture nothing is sent (and readFd stays -1).
void StartCapture(GDBusConnection* bus, const char* method, const CaptureArguments& arguments,
                  int timeoutMs, Capture& capture, GMainContext* context) {
    int fds[2];
    // Only the read end is non-blocking: the write end's flags are KWin's, which writes
    // the whole picture at once.
    if (!bus || pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    capture.readFd = fds[0];
    // The list owns the write end from here; it is closed once the call has sent it, so
    // that the read end sees the end of the picture when KWin closes its copy.
    GUnixFDList* fdList = g_unix_fd_list_new_from_array(&fds[1], 1);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    g_dbus_connection_call_with_unix_fd_list(
        bus, kService, kPath, kService, method, arguments(&options), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, timeoutMs, fdList, nullptr, OnReply, &capture);
    g_object_unref(fdList);
    capture.reader = g_unix_fd_source_new(fds[0], GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(capture.reader, G_SOURCE_FUNC(OnReadable), &capture, nullptr);
    g_source_attach(capture.reader, context);
}

// The picture of a capture that has ended (or whose time is up), and its resources freed.
KWinPicture FinishCapture(Capture& capture, int timeoutMs) {
    KWinPicture picture;
    if (capture.reader) {
        g_source_destroy(capture.reader);
        g_source_unref(capture.reader);
        capture.reader = nullptr;
    }
    if (capture.readFd >= 0) {
        close(capture.readFd);
        capture.readFd = -1;
    } else {
        picture.whyNot = "KWin's screenshot service cannot be reached.";
        return picture;
    }
    if (capture.error) {
        if (gchar* name = g_dbus_error_get_remote_error(capture.error)) {
            picture.refused = std::strstr(name, "NoAuthorized") != nullptr;
            g_free(name);
        }
        picture.whyNot = std::string("KWin gave no screenshot: ") + capture.error->message + ".";
        g_clear_error(&capture.error);
    } else if (!capture.Done()) {
        picture.whyNot = "KWin gave no screenshot within " + std::to_string((timeoutMs + 999) / 1000) +
                         " s.";
    } else {
        GVariant* results = g_variant_get_child_value(capture.results, 0);  // the reply's a{sv}
        picture.pixels = ToDib(results, capture.bytes);
        g_variant_unref(results);
        if (!picture.pixels) picture.whyNot = "KWin's screenshot could not be read.";
    }
    if (capture.results) g_variant_unref(capture.results);
    capture.results = nullptr;
    return picture;
}

// Capture calls made at once, so that KWin serves them together; whileWaiting runs once
// they are on their way.
std::vector<KWinPicture> CaptureAll(GDBusConnection* bus, const char* method,
                                    const std::vector<CaptureArguments>& calls, int timeoutMs,
                                    const std::function<void()>& whileWaiting) {
    // The captures outlive the wait's context, which may still hand them a late reply.
    std::vector<std::unique_ptr<Capture>> captures;
    CBusWait wait;
    for (const CaptureArguments& arguments : calls) {
        captures.push_back(std::make_unique<Capture>());
        StartCapture(bus, method, arguments, timeoutMs, *captures.back(), wait.Context());
    }
    if (whileWaiting) whileWaiting();
    wait.Wait([&] {
        return std::all_of(captures.begin(), captures.end(), [](const auto& c) {
            return c->readFd < 0 || c->Done();
        });
    }, timeoutMs);
    std::vector<KWinPicture> pictures;
    for (auto& capture : captures) pictures.push_back(FinishCapture(*capture, timeoutMs));
    return pictures;
}

}  // namespace

bool HasKWinScreenShot(GDBusConnection* bus) { return !BusNameOwner(bus, kService).empty(); }

std::vector<KWinPicture> CaptureKWinScreens(GDBusConnection* bus,
                                            const std::vector<std::string>& outputNames,
                                            int timeoutMs, const std::function<void()>& whileWaiting) {
    std::vector<CaptureArguments> calls;
    for (const std::string& name : outputNames)
        calls.push_back([name](GVariantBuilder* options) {
            return g_variant_new("(sa{sv}h)", name.c_str(), options, 0);
        });
    return CaptureAll(bus, "CaptureScreen", calls, timeoutMs, whileWaiting);
}

KWinPicture CaptureKWinScreen(GDBusConnection* bus, const std::string& outputName, int timeoutMs) {
    return std::move(CaptureKWinScreens(bus, {outputName}, timeoutMs).front());
}

KWinPicture CaptureKWinArea(GDBusConnection* bus, const RECT& logical, int timeoutMs) {
    const CaptureArguments area = [&](GVariantBuilder* options) {
        return g_variant_new("(iiuua{sv}h)", gint32(logical.left), gint32(logical.top),
                             guint32(logical.right - logical.left),
                             guint32(logical.bottom - logical.top), options, 0);
    };
    return std::move(CaptureAll(bus, "CaptureArea", {area}, timeoutMs, {}).front());
}

}  // namespace platform::wayland
