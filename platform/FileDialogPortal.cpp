// The save dialog of xdg-desktop-portal (org.freedesktop.portal.FileChooser.SaveFile) over
// the session bus with GDBus. The call returns a request object at once; the answer comes
// later as that object's Response signal, so the runner subscribes first (at the path the
// portal will use) and polls GLib's main context without waiting.
#include <gio/gio.h>

#include <cstdlib>
#include <memory>

#include "platform/FileDialogRunner.h"
#include "platform/WideUtf8.h"

namespace platform {
namespace {

// Limits only the wait for the reply that names the request object, not the time the user spends
// in the dialog.
constexpr int kCallTimeoutMs = 10000;  // the portal may need to be started first

// What the callbacks write; shared with them so that a late callback after the runner has
// gone writes into memory that still exists.
struct PortalState {
    // The first outcome stays: OnResponse, OnCallDone and Cancel change the state only while it is
    // still Running.
    CFileDialog::Runner::State state = CFileDialog::Runner::State::Running;
    std::string path;
    std::string handle;  // the request object's path
    // The runner owns this reference and drops it in its destructor, while the state may live on
    // in a callback. A late OnCallDone does not use the pointer, because Cancel has already moved
    // the state out of Running.
    GDBusConnection* bus = nullptr;
    guint subscription = 0;
};
using SharedState = std::shared_ptr<PortalState>;

// Turns the portal's answer into the final state. Only response 0 with a first URI that names a
// local file gives Chosen; any other answer ends as Cancelled.
void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
    PortalState& s = **static_cast<SharedState*>(data);
    if (s.state != CFileDialog::Runner::State::Running) return;
    guint32 response = 2;
    GVariant* results = nullptr;
    // The "@" format hands over a new reference to the results dictionary, so it is released at
    // the end.
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    s.state = CFileDialog::Runner::State::Cancelled;
    const gchar** uris = nullptr;
    // "^a&s" allocates only the array; the strings still belong to results. That is why the array
    // gets a plain g_free, and why results is released after the last use of uris.
    if (response == 0 && results && g_variant_lookup(results, "uris", "^a&s", &uris) && uris &&
        uris[0]) {
        if (gchar* file = g_filename_from_uri(uris[0], nullptr, nullptr)) {
            s.path = file;
            s.state = CFileDialog::Runner::State::Chosen;
            g_free(file);
        }
    }
    g_free(uris);
    if (results) g_variant_unref(results);
}

// Listens for Response at the current s.handle, replacing an earlier subscription. Each
// subscription owns a heap copy of the shared pointer, which GLib deletes through the last
// argument once the subscription is gone.
void Subscribe(PortalState& s, const SharedState& shared) {
    if (s.subscription) g_dbus_connection_signal_unsubscribe(s.bus, s.subscription);
    s.subscription = g_dbus_connection_signal_subscribe(
        s.bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Request", "Response",
        s.handle.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, new SharedState(shared),
        [](gpointer data) { delete static_cast<SharedState*>(data); });
}

// Handles the reply to SaveFile, which carries just the request object's path and not the user's
// answer. It takes over the copy made in Start, so both ways out free it.
void OnCallDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SharedState> shared(static_cast<SharedState*>(data));
    PortalState& s = **shared;
    GError* error = nullptr;
    // A call stopped by Cancel also ends up here, with an error; the state is Cancelled by then
    // and is left alone.
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (!reply) {
        // No portal on this bus (or it failed): another dialog is tried.
        if (s.state == CFileDialog::Runner::State::Running)
            s.state = CFileDialog::Runner::State::Unavailable;
        g_error_free(error);
        return;
    }
    const gchar* handle = nullptr;
    // "&o" borrows the string from reply, so it must be copied into s.handle before reply is
    // released.
    g_variant_get(reply, "(&o)", &handle);
    // Older portals choose the object's path themselves.
    if (handle && s.handle != handle && s.state == CFileDialog::Runner::State::Running) {
        s.handle = handle;
        Subscribe(s, *shared);
    }
    g_variant_unref(reply);
}

// A unique name ":1.42" becomes "1_42" in the request object's path.
std::string SenderPathPart(const char* uniqueName) {
    std::string part = uniqueName && uniqueName[0] == ':' ? uniqueName + 1 : "";
    for (char& c : part)
        if (c == '.') c = '_';
    return part;
}

// Builds the a{sv} argument of SaveFile. The result is a floating reference, which g_variant_new
// in Start takes over.
GVariant* Options(const SaveDialogOptions& options, const std::string& token) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    // Must be the same token that ends the path in m_state->handle, or the first subscription
    // would listen at the wrong object.
    g_variant_builder_add(&builder, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&builder, "{sv}", "current_name",
                          g_variant_new_string(WideToUtf8(options.defaultName).c_str()));
    // The folder is sent as bytes with a closing zero, not as a D-Bus string. An empty folder is
    // left out, so the choice is the portal's.
    if (!options.initialDirectory.empty())
        g_variant_builder_add(
            &builder, "{sv}", "current_folder",
            g_variant_new_bytestring(WideToUtf8(options.initialDirectory).c_str()));
    // With the name "PNG" and the pattern "*.png" the filter is ('PNG', [(0, '*.png')]). Both are
    // inserted as values, so quotes in them need no escaping.
    if (!options.filterPattern.empty()) {
        const std::string name = WideToUtf8(options.filterName);
        const std::string pattern = WideToUtf8(options.filterPattern);
        GVariant* filter =
            g_variant_new_parsed("(%s, [(uint32 0, %s)])", name.c_str(), pattern.c_str());
        // The filter is used twice, in the list and as the current one, so this function holds a
        // reference of its own until both have taken theirs.
        g_variant_ref_sink(filter);
        g_variant_builder_add(&builder, "{sv}", "filters",
                              g_variant_new_array(nullptr, &filter, 1));
        g_variant_builder_add(&builder, "{sv}", "current_filter", filter);
        g_variant_unref(filter);
    }
    return g_variant_builder_end(&builder);
}

class CPortalRunner : public CFileDialog::Runner {
public:
    // Cancel comes first because it still needs the bus to send Close; the connection is released
    // last.
    ~CPortalRunner() override {
        Cancel();
        if (m_state && m_state->bus) {
            if (m_state->subscription)
                g_dbus_connection_signal_unsubscribe(m_state->bus, m_state->subscription);
            g_object_unref(m_state->bus);
        }
    }

    // True means only that the request is on its way. A missing or failing portal shows up later,
    // when Poll returns Unavailable.
    bool Start(const SaveDialogOptions& options) override {
        // Without a session bus GLib would try to start one; there is no portal then.
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!address || !*address) return false;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!bus) return false;
        m_state = std::make_shared<PortalState>();
        m_state->bus = bus;
        // Counts across all runners of the process, so that a second dialog gets a request path
        // different from the first one's.
        static unsigned s_requests = 0;
        const std::string token = "tesselshot" + std::to_string(++s_requests);
        // For the connection ":1.42" and the first request this gives
        // "/org/freedesktop/portal/desktop/request/1_42/tesselshot1".
        m_state->handle = "/org/freedesktop/portal/desktop/request/" +
                          SenderPathPart(g_dbus_connection_get_unique_name(bus)) + "/" + token;
        Subscribe(*m_state, m_state);
        m_cancellable = g_cancellable_new();
        g_dbus_connection_call(bus, "org.freedesktop.portal.Desktop",
                               "/org/freedesktop/portal/desktop",
                               "org.freedesktop.portal.FileChooser", "SaveFile",
                               g_variant_new("(ss@a{sv})", options.parentWindow.c_str(),
                                             WideToUtf8(options.title).c_str(),
                                             Options(options, token)),
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                               m_cancellable, OnCallDone, new SharedState(m_state));
        return true;
    }

    State Poll(std::string& path) override {
        // OnResponse and OnCallDone run inside this loop, which ends as soon as nothing is ready.
        // It needs a successful Start before it, since m_state is null until then.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (m_state->state == State::Chosen) path = m_state->path;
        return m_state->state;
    }

    // May be called again, as the destructor does: the cancellable is cleared after its first use,
    // and Close is sent only while the state is Running.
    void Cancel() override {
        if (m_cancellable) {
            g_cancellable_cancel(m_cancellable);
            g_object_unref(m_cancellable);
            m_cancellable = nullptr;
        }
        if (!m_state || m_state->state != State::Running) return;
        // Set before Close is sent, so that a Response or a reply still on its way can no longer
        // change the outcome.
        m_state->state = State::Cancelled;
        // Closes the portal's dialog.
        g_dbus_connection_call(m_state->bus, "org.freedesktop.portal.Desktop",
                               m_state->handle.c_str(), "org.freedesktop.portal.Request", "Close",
                               nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                               nullptr);
        // The call above is only queued; without the flush the process could end before Close is
        // sent, leaving the dialog open.
        g_dbus_connection_flush_sync(m_state->bus, nullptr, nullptr);
    }

private:
    SharedState m_state;
    GCancellable* m_cancellable = nullptr;
};

}  // namespace

std::unique_ptr<CFileDialog::Runner> MakePortalRunner() {
    return std::make_unique<CPortalRunner>();
}

}  // namespace platform
