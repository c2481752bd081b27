// Implements StandInDesktop.h.
#include "StandInDesktop.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform::wayland {
namespace {

// GDBus checks incoming calls against this description and itself answers a method or signature
// that is not in it, so OnCall sees only what is listed here. The Response signal needs no entry:
// OnCall emits it by explicit path and interface name.
constexpr const char* kPortalXml = R"(<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="Screenshot">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
</node>)";

// The type "h" carries an index into the descriptors sent with the message, not a descriptor
// itself.
constexpr const char* kKWinXml = R"(<node>
  <interface name="org.kde.KWin.ScreenShot2">
    <method name="CaptureScreen">
      <arg type="s" name="name" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="h" name="pipe" direction="in"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
  </interface>
</node>)";

// The picture as tightly packed rows, top row first. For index 3 the pixel at (17, 29) is
// 0xFF04111D: index + 1 in red, x in green, y in blue. Coordinates wrap at 256, so x = 0 and x =
// 256 look alike.
std::vector<std::uint32_t> Pixels(const CStandInDesktop::Picture& p) {
    std::vector<std::uint32_t> pixels(std::size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) pixels[std::size_t(y) * p.width + x] = StandInPixel(p.index, x, y);
    return pixels;
}

void OnMethodCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar* interface,
                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer data) {
    // The data pointer is the object given to Register.
    static_cast<CStandInDesktop*>(data)->OnCall(bus, sender, interface, method, parameters, invocation);
}

const GDBusInterfaceVTable kVTable = {OnMethodCall, nullptr, nullptr, {}};

}  // namespace

CStandInDesktop::CStandInDesktop(Portal portal, KWin kwin, Picture desktop,
                                 std::map<std::string, Picture> outputs)
    : m_portal(portal), m_kwin(kwin), m_desktop(desktop), m_outputs(std::move(outputs)) {
    char dir[] = "/tmp/tessel-standin-XXXXXX";
    if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp");
    m_dir = dir;
    m_pTestBus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(m_pTestBus);
    const gchar* address = g_test_dbus_get_bus_address(m_pTestBus);
    // As message bus connections both get a unique name of their own, which OnCall needs as the
    // sender to build the request's path and to address its signal.
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    m_pClient = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
    // The service's calls arrive in its own context, run by its own thread.
    m_pContext = g_main_context_new();
    // GDBus delivers an object's calls to the context that is the thread's default when the object
    // is registered, so this stays pushed until both Register calls are done. It is popped before
    // the thread starts because a context can be owned by only one thread at a time.
    g_main_context_push_thread_default(m_pContext);
    m_pService = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
    if (!m_pClient || !m_pService) throw std::runtime_error("no private bus");
    // An absent service never owns its name, so calls to it fail on the bus.
    if (m_portal != Portal::Absent)
        Register("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kPortalXml);
    if (m_kwin != KWin::Absent)
        Register("org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2", kKWinXml);
    g_main_context_pop_thread_default(m_pContext);
    m_pLoop = g_main_loop_new(m_pContext, FALSE);
    m_thread = std::thread([this] {
        g_main_context_push_thread_default(m_pContext);
        g_main_loop_run(m_pLoop);
        g_main_context_pop_thread_default(m_pContext);
    });
}

CStandInDesktop::~CStandInDesktop() {
    // Quit from inside the loop: a quit before the thread has started running it is lost.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        m_pLoop, nullptr);
    // Attached to the service's context, the callback runs on the service thread, after the loop
    // has begun.
    g_source_attach(quit, m_pContext);
    g_source_unref(quit);
    // No OnCall runs after the join, so what follows may release the loop and connections and read
    // m_files without the lock.
    m_thread.join();
    g_main_loop_unref(m_pLoop);
    g_object_unref(m_pService);
    g_object_unref(m_pClient);
    g_main_context_unref(m_pContext);
    g_test_dbus_down(m_pTestBus);
    g_object_unref(m_pTestBus);
    // Files the program has already removed just make unlink fail; the directory must be empty for
    // rmdir.
    for (const auto& file : m_files) unlink(file.c_str());
    rmdir(m_dir.c_str());
}

void CStandInDesktop::Register(const char* name, const char* path, const char* xml) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    // The object is registered before the name is requested, so whoever finds the name also finds
    // the object.
    g_dbus_connection_register_object(m_pService, path, node->interfaces[0], &kVTable, this,
                                      nullptr, nullptr);
    g_dbus_node_info_unref(node);
    // Owned before the constructor returns: the program's first call finds it.
    GVariant* reply = g_dbus_connection_call_sync(
        m_pService, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", name, 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply) throw std::runtime_error("RequestName");
    g_variant_unref(reply);
}

std::vector<std::string> CStandInDesktop::PortalFiles() {
    // The service thread may be appending, so the caller gets a copy made under the lock.
    std::lock_guard lock(m_mutex);
    return m_files;
}

bool CStandInDesktop::AskedNativeResolution() {
    std::lock_guard lock(m_mutex);
    // Starts out true, so it also reads true when no picture has been asked for.
    return m_bNative;
}

int CStandInDesktop::KWinCaptures() {
    std::lock_guard lock(m_mutex);
    return m_nCaptures;
}

void CStandInDesktop::OnCall(GDBusConnection* bus, const char* sender, const char*,
                             const char* method, void* params, void* call) {
    auto* parameters = static_cast<GVariant*>(params);
    auto* invocation = static_cast<GDBusMethodInvocation*>(call);
    if (std::strcmp(method, "Screenshot") == 0) {
        GVariant* options = g_variant_get_child_value(parameters, 1);
        // Kept if the caller gives no handle_token. Otherwise the token points into options, so
        // the handle is built before options is released.
        const gchar* token = "t";
        g_variant_lookup(options, "handle_token", "&s", &token);
        // A unique name such as ":1.42" becomes "1_42", as the portal's request paths have it; the
        // caller can work out the path and subscribe before it calls.
        std::string who = sender + 1;
        for (char& c : who)
            if (c == '.') c = '_';
        const std::string handle = "/org/freedesktop/portal/desktop/request/" + who + "/" + token;
        g_variant_unref(options);
        // The call is answered at once with the handle; the picture follows as a signal. A silent
        // portal stops in between, leaving the caller waiting for a Response.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
        if (m_portal == Portal::Silent) return;
        std::string file;
        {
            std::lock_guard lock(m_mutex);
            // Numbered from 1, so each picture gets a file of its own.
            file = m_dir + "/Screenshot" + std::to_string(++m_nFiles) + ".png";
            m_files.push_back(file);
        }
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(m_desktop.width);
        image.height = png_uint_32(m_desktop.height);
        // The byte order of a 0xAARRGGBB pixel in little-endian memory.
        image.format = PNG_FORMAT_BGRA;
        const auto pixels = Pixels(m_desktop);
        png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr);
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string(uri));
        g_free(uri);
        // Sent to the caller alone, and only after the file is written, so it can be read as soon
        // as the signal arrives.
        g_dbus_connection_emit_signal(bus, sender, handle.c_str(), "org.freedesktop.portal.Request",
                                      "Response", g_variant_new("(ua{sv})", 0u, &results), nullptr);
        return;
    }
    // CaptureScreen.
    if (m_kwin == KWin::Refuses) {
        // A refused call is not counted in m_nCaptures.
        g_dbus_method_invocation_return_dbus_error(invocation, "org.kde.KWin.ScreenShot2.Error.NoAuthorized",
                                                   "The process is not authorized to take a screenshot");
        return;
    }
    const gchar* name = nullptr;
    GVariant* options = nullptr;
    gint32 handle = -1;
    // The name is borrowed from parameters, while options comes with a reference to release.
    g_variant_get(parameters, "(&s@a{sv}h)", &name, &options, &handle);
    gboolean native = FALSE;
    g_variant_lookup(options, "native-resolution", "b", &native);
    g_variant_unref(options);
    {
        std::lock_guard lock(m_mutex);
        // One request without native-resolution turns this false for good.
        m_bNative = m_bNative && native;
        ++m_nCaptures;
    }
    GUnixFDList* fds = g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
    // The list hands out a duplicate, which every path below has to close.
    const int fd = fds ? g_unix_fd_list_get(fds, handle, nullptr) : -1;
    const auto found = m_outputs.find(name);
    if (fd < 0 || found == m_outputs.end()) {
        if (fd >= 0) close(fd);
        g_dbus_method_invocation_return_dbus_error(invocation, "org.kde.KWin.ScreenShot2.Error.InvalidScreen",
                                                   "Invalid screen requested");
        return;
    }
    const Picture& picture = found->second;
    // Rows with padding at their ends, as a real stride may have.
    const guint32 stride = guint32(picture.width) * 4 + 8;
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "type", g_variant_new_string("raw"));
    g_variant_builder_add(&results, "{sv}", "width", g_variant_new_uint32(guint32(picture.width)));
    g_variant_builder_add(&results, "{sv}", "height", g_variant_new_uint32(guint32(picture.height)));
    g_variant_builder_add(&results, "{sv}", "stride", g_variant_new_uint32(stride));
    g_variant_builder_add(&results, "{sv}", "format", g_variant_new_uint32(5u));  // ARGB32
    // The reply goes out before the pixels: a 1000 x 700 picture is 4008 * 700 = 2805600 bytes,
    // more than a pipe holds by default, so writing first would block while the caller still waits
    // for the reply.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sv})", &results));
    const auto pixels = Pixels(picture);
    std::vector<std::uint8_t> bytes(std::size_t(stride) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(bytes.data() + std::size_t(stride) * y, pixels.data() + std::size_t(y) * picture.width,
                    std::size_t(picture.width) * 4);
    // A write to a pipe may take only part of what is left, so each round goes on from done.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    // The reader meets the end of the data only once the write end is closed.
    close(fd);
}

}  // namespace platform::wayland
