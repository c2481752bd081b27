// Implements PortalScreenshot.h over GDBus.
#include "platform/wayland/PortalScreenshot.h"

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>

#include "platform/wayland/BusWait.h"
#include "platform/wayland/PngFile.h"

namespace platform::wayland {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// Filled by OnResponse and read by TakePortalScreenshot once arrived is set. The response starts
// at a non-zero value, so that only a real answer can report success.
struct Answer {
    bool arrived = false;
    guint32 response = 2;
    std::string uri;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
    auto& answer = *static_cast<Answer*>(data);
    // Only the first well-formed signal counts; later ones, or ones of another type, leave the
    // answer as it is.
    if (answer.arrived || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &answer.response, &results);
    const gchar* uri = nullptr;
    // The "&s" string is borrowed from results, so it is copied before results is released.
    if (g_variant_lookup(results, "uri", "&s", &uri) && uri) answer.uri = uri;
    g_variant_unref(results);
    answer.arrived = true;
}

// The request object's path the portal will use for token: the caller's unique name
// ":1.42" becomes "1_42".
std::string RequestPath(GDBusConnection* bus, const std::string& token) {
    // For the sender ":1.42" and the token "tessel77_1" the result is
    // "/org/freedesktop/portal/desktop/request/1_42/tessel77_1".
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Listens for Response on one request path for as long as it lives. GDBus delivers the signal to
// the context that is the thread's default at construction, so it must be made while the CBusWait
// exists, and answer must outlive both.
class CSubscription {
public:
    CSubscription(GDBusConnection* bus, const std::string& path, Answer& answer)
        : m_pBus(bus),
          m_nId(g_dbus_connection_signal_subscribe(bus, kPortalName, "org.freedesktop.portal.Request",
                                                   "Response", path.c_str(), nullptr,
                                                   G_DBUS_SIGNAL_FLAGS_NONE,
                                                   OnResponse, &answer, nullptr)) {}
    ~CSubscription() { g_dbus_connection_signal_unsubscribe(m_pBus, m_nId); }
    CSubscription(const CSubscription&) = delete;
    CSubscription& operator=(const CSubscription&) = delete;

private:
    GDBusConnection* m_pBus;
    guint m_nId;
};

// Reads the picture the portal wrote and removes the file: it was made for this call only.
ServicePicture ReadAndRemove(const std::string& uri) {
    ServicePicture picture;
    gchar* file = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    // Null when the URI is not a local file URI; nothing is read or removed then.
    if (!file) {
        picture.whyNot = "The desktop portal's screenshot is not a local file.";
        return picture;
    }
    picture.pixels = ReadPngFile(file);
    // Runs whether or not the file could be read, so a failed read leaves no file behind either.
    unlink(file);
    if (!picture.pixels) picture.whyNot = "The desktop portal's screenshot could not be read.";
    g_free(file);
    return picture;
}

}  // namespace

// Subscribes to the expected request path, sends the call, corrects the path if the portal chose
// another, then waits for the signal and reads the file it names. Each failure returns with null
// pixels and a whyNot for the user.
ServicePicture TakePortalScreenshot(GDBusConnection* bus, const std::function<void()>& whileWaiting,
                                    int timeoutMs) {
    ServicePicture picture;
    if (!bus) {
        picture.whyNot = "There is no D-Bus session bus for the desktop portal.";
        return picture;
    }
    // Gives each request in the process its own token, such as "tessel77_1" and then "tessel77_2",
    // so that request paths do not collide.
    static std::atomic<unsigned> s_nRequests{0};
    const std::string token =
        "tessel" + std::to_string(getpid()) + "_" + std::to_string(++s_nRequests);
    Answer answer;  // outlives the wait's context, which may still hand it a late signal
    // Declared after answer and before subscription: destruction runs in reverse, so the
    // subscription ends first, then the context drains, and answer goes last.
    CBusWait wait;
    // Subscribed before the call: the answer may come right after the reply.
    std::string path = RequestPath(bus, token);
    auto subscription = std::make_unique<CSubscription>(bus, path, answer);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    GError* error = nullptr;
    // Blocks without running the wait's context, so a Response that comes meanwhile stays queued
    // there until Wait runs.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot",
        g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
        timeoutMs, nullptr, &error);
    if (!reply) {
        picture.whyNot = std::string("The desktop portal cannot take a screenshot: ") +
                         (error ? error->message : "no answer") + ".";
        if (error) g_error_free(error);
        return picture;
    }
    const gchar* handle = nullptr;
    // The "&o" handle points into reply, which is therefore released only after the path has been
    // copied from it.
    g_variant_get(reply, "(&o)", &handle);
    // Older portals choose the request object's path themselves.
    if (handle && path != handle && !answer.arrived) {
        path = handle;
        // Dropped first because make_unique would otherwise build the new subscription while the
        // old one still listens.
        subscription.reset();
        subscription = std::make_unique<CSubscription>(bus, path, answer);
    }
    g_variant_unref(reply);
    // Runs before the wait's clock starts. The call and the wait each have timeoutMs to
    // themselves, so the whole can take about twice that plus the time spent here.
    if (whileWaiting) whileWaiting();

    if (!wait.Wait([&] { return answer.arrived; }, timeoutMs)) {
        // The request is closed so that a prompt still open does not answer later.
        g_dbus_connection_call(bus, kPortalName, path.c_str(), "org.freedesktop.portal.Request",
                               "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                               nullptr, nullptr);
        // Close is sent without waiting for a reply, so the flush makes sure it leaves before this
        // returns.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        picture.whyNot = "The desktop portal gave no screenshot within " +
                         std::to_string((timeoutMs + 999) / 1000) +
                         " s (the desktop may be waiting for a permission it cannot ask for).";
        return picture;
    }
    // The portal answers 0 for success; any other value means cancelled or ended without a
    // picture.
    if (answer.response != 0) {
        picture.whyNot = "The desktop refused the screenshot.";
        return picture;
    }
    if (answer.uri.empty()) {
        picture.whyNot = "The desktop portal's answer names no screenshot.";
        return picture;
    }
    return ReadAndRemove(answer.uri);
}

}  // namespace platform::wayland
