// Implements KWinScreenShot.h over GDBus.
#include "platform/wayland/KWinScreenShot.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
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

// One of ScreenShot2's capture calls; parameters makes its arguments from the options and
// the pipe's index in the call's descriptor list.
KWinPicture CaptureThrough(GDBusConnection* bus, const char* method,
                           const std::function<GVariant*(GVariantBuilder* options)>& parameters,
                           int timeoutMs, const std::function<void()>& whileWaiting = {}) {
    KWinPicture picture;
    int fds[2];
    // Only the read end is non-blocking: the write end's flags are KWin's, which writes
    // the whole picture at once.
    if (!bus || pipe2(fds, O_CLOEXEC) != 0) {
        picture.whyNot = "KWin's screenshot service cannot be reached.";
        return picture;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    Capture capture;  // outlives the wait's context, which may still hand it a late reply
    CBusWait wait;
    // The list owns the write end from here; it is closed once the call has sent it, so
    // that the read end sees the end of the picture when KWin closes its copy.
    GUnixFDList* fdList = g_unix_fd_list_new_from_array(&fds[1], 1);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    g_dbus_connection_call_with_unix_fd_list(
        bus, kService, kPath, kService, method, parameters(&options), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, timeoutMs, fdList, nullptr, OnReply, &capture);
    g_object_unref(fdList);
    GSource* reader = g_unix_fd_source_new(fds[0], GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(reader, G_SOURCE_FUNC(OnReadable), &capture, nullptr);
    g_source_attach(reader, wait.Context());
    if (whileWaiting) whileWaiting();
    const bool done = wait.Wait(
        [&] { return capture.replied && (capture.ended || capture.error); }, timeoutMs);
    g_source_destroy(reader);
    g_source_unref(reader);
    close(fds[0]);
    if (capture.error) {
        if (gchar* name = g_dbus_error_get_remote_error(capture.error)) {
            picture.refused = std::strstr(name, "NoAuthorized") != nullptr;
            g_free(name);
        }
        picture.whyNot = std::string("KWin gave no screenshot: ") + capture.error->message + ".";
        g_error_free(capture.error);
    } else if (!done) {
        picture.whyNot = "KWin gave no screenshot within " + std::to_string((timeoutMs + 999) / 1000) +
                         " s.";
    } else {
        GVariant* results = g_variant_get_child_value(capture.results, 0);  // the reply's a{sv}
        picture.pixels = ToDib(results, capture.bytes);
        g_variant_unref(results);
        if (!picture.pixels) picture.whyNot = "KWin's screenshot could not be read.";
    }
    if (capture.results) g_variant_unref(capture.results);
    return picture;
}

}  // namespace

bool HasKWinScreenShot(GDBusConnection* bus) { return !BusNameOwner(bus, kService).empty(); }

KWinPicture CaptureKWinScreen(GDBusConnection* bus, const std::string& outputName, int timeoutMs,
                              const std::function<void()>& whileWaiting) {
    return CaptureThrough(bus, "CaptureScreen", [&](GVariantBuilder* options) {
        return g_variant_new("(sa{sv}h)", outputName.c_str(), options, 0);
    }, timeoutMs, whileWaiting);
}

KWinPicture CaptureKWinArea(GDBusConnection* bus, const RECT& logical, int timeoutMs) {
    return CaptureThrough(bus, "CaptureArea", [&](GVariantBuilder* options) {
        return g_variant_new("(iiuua{sv}h)", gint32(logical.left), gint32(logical.top),
                             guint32(logical.right - logical.left),
                             guint32(logical.bottom - logical.top), options, 0);
    }, timeoutMs);
}

}  // namespace platform::wayland
