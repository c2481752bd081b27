// Implements BusWait.h.
#include "platform/wayland/BusWait.h"

#include <gio/gio.h>

namespace platform::wayland {

// Pushing and popping must happen on the same thread and nest, so the object has to be destroyed
// on the thread that made it.
CBusWait::CBusWait() : m_pContext(g_main_context_new()) {
    g_main_context_push_thread_default(m_pContext);
}

CBusWait::~CBusWait() {
    // Sources still attached (a late reply) are dropped with the context.
    g_main_context_pop_thread_default(m_pContext);
    // Callbacks that are already due still run here, so what they point to must outlive this
    // object.
    while (g_main_context_iteration(m_pContext, FALSE)) {
    }
    g_main_context_unref(m_pContext);
}

std::string BusNameOwner(GDBusConnection* bus, const char* name) {
    if (!bus) return {};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply) return {};
    const gchar* owner = nullptr;
    // "&s" borrows the string from reply, so it is copied before the unref.
    g_variant_get(reply, "(&s)", &owner);
    std::string result = owner ? owner : "";
    g_variant_unref(reply);
    return result;
}

bool CBusWait::Wait(const std::function<bool()>& done, int timeoutMs) {
    return RunContextUntil(m_pContext, done, timeoutMs);
}

bool RunContextUntil(GMainContext* context, const std::function<bool()>& done, int timeoutMs) {
    const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    bool timedOut = false;
    // The blocking iteration below sleeps until some source is ready; this timer wakes it when no
    // reply comes.
    GSource* timer = g_timeout_source_new(guint(timeoutMs > 0 ? timeoutMs : 0));
    g_source_set_callback(
        timer,
        [](gpointer data) {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(timer, context);
    while (!done() && !timedOut && g_get_monotonic_time() < deadline)
        g_main_context_iteration(context, TRUE);
    // The callback holds the address of the local timedOut, so the source must leave the context
    // before returning.
    g_source_destroy(timer);
    g_source_unref(timer);
    // Asked again, so that a condition met in the last iteration counts even when time ran out.
    return done();
}

}  // namespace platform::wayland
