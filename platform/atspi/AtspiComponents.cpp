// ListAccessibleComponents over the AT-SPI bus (libatspi). Every libatspi call of the
// process happens here, under one lock, on the caller's (worker) thread; the connection
// is served by a main context of its own, so no other thread's GLib loop ever dispatches
// it.
#include "platform/AccessibleComponents.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <glib-object.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// One call to an application waits this long at most: a stopped process costs the walk
// one timeout, after which its deadline has passed.
constexpr int kCallTimeoutMs = 100;

std::mutex& AtspiLock() {
    // Never destroyed: a worker may still be inside a call when the process exits.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// One call to the session bus itself; the reply, or null.
DBusMessage* AskSessionBus(DBusConnection* session, const char* method, const char* name) {
    DBusMessage* call = dbus_message_new_method_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method);
    if (!call) return nullptr;
    if (name) dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(session, call, 1000, &error);
    dbus_error_free(&error);
    dbus_message_unref(call);
    return reply;
}

// True when the session bus has an accessibility bus to give: its launcher runs, or the
// session bus can start it. Asked before libatspi is, which without one warns on the
// terminal and then aborts the process on the connection it never got. Through libdbus,
// as libatspi talks: GDBus would start two threads of its own for the question.
bool AccessibilityBusOffered() {
    DBusError error;
    dbus_error_init(&error);
    // A connection of its own, closed after: the shared one would end the process when
    // the bus goes away.
    DBusConnection* session = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (!session) return false;
    dbus_connection_set_exit_on_disconnect(session, FALSE);
    constexpr const char* kBus = "org.a11y.Bus";
    bool offered = false;
    if (DBusMessage* owned = AskSessionBus(session, "NameHasOwner", kBus)) {
        dbus_bool_t has = FALSE;
        offered = dbus_message_get_args(owned, nullptr, DBUS_TYPE_BOOLEAN, &has,
                                        DBUS_TYPE_INVALID) &&
                  has;
        dbus_message_unref(owned);
    }
    if (!offered) {
        if (DBusMessage* names = AskSessionBus(session, "ListActivatableNames", nullptr)) {
            char** list = nullptr;
            int count = 0;
            if (dbus_message_get_args(names, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &list,
                                      &count, DBUS_TYPE_INVALID)) {
                for (int i = 0; i < count && !offered; ++i)
                    offered = std::strcmp(list[i], kBus) == 0;
                dbus_free_string_array(list);
            }
            dbus_message_unref(names);
        }
    }
    dbus_connection_close(session);
    dbus_connection_unref(session);
    return offered;
}

// Connects once. False without an accessibility bus: then nothing is asked, silently.
bool Connected() {
    static GMainContext* context = nullptr;
    static bool tried = false, connected = false;
    if (tried) {
        if (connected) {
            // Signals that update libatspi's cache of states and children.
            while (g_main_context_iteration(context, FALSE)) {
            }
        }
        return connected;
    }
    tried = true;
    // Without a session bus there is no accessibility bus to ask for (and libatspi would
    // warn on the terminal about it).
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !AccessibilityBusOffered()) return false;
    if (atspi_init() < 0 || !atspi_get_a11y_bus()) return false;
    context = g_main_context_new();
    atspi_set_main_context(context);
    atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs);
    connected = true;
    return true;
}

struct Unref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

bool Extents(AtspiAccessible* node, RECT& rect) {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(node));
    if (!component) return false;
    GError* error = nullptr;
    AtspiRect* r = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &error);
    if (error) g_error_free(error);
    if (!r) return false;
    rect = RECT{r->x, r->y, r->x + r->width, r->y + r->height};
    g_free(r);
    return rect.right > rect.left && rect.bottom > rect.top;
}

bool Showing(AtspiAccessible* node) {
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(node));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
}

struct Walk {
    Clock::time_point deadline;
    int nodesLeft;
    RECT bounds;    // the frame: controls outside it are scrolled away
    POINT pointer;  // in the frame's coordinates
    std::vector<RECT>* out;

    bool Exhausted() const { return nodesLeft <= 0 || Clock::now() >= deadline; }
};

struct Child {
    Ref<AtspiAccessible> node;
    RECT rect;
};

// Visits node's showing children that have a place, those under the pointer first.
void VisitChildren(AtspiAccessible* node, Walk& walk) {
    GError* error = nullptr;
    int count = atspi_accessible_get_child_count(node, &error);
    if (error) {
        g_error_free(error);
        return;
    }
    std::vector<Child> children;
    for (int i = 0; i < count && !walk.Exhausted(); ++i) {
        --walk.nodesLeft;
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(node, i, &error));
        if (error) {
            g_error_free(error);
            error = nullptr;
            continue;
        }
        RECT rect;
        if (!child || !Showing(child.get()) || !Extents(child.get(), rect)) continue;
        RECT visible;
        if (!IntersectRect(&visible, rect, walk.bounds)) continue;
        // Kept at once: a walk cut short by its limits still offers every control it saw.
        walk.out->push_back(rect);
        children.push_back({std::move(child), rect});
    }
    std::stable_partition(children.begin(), children.end(),
                          [&](const Child& c) { return PtInRect(c.rect, walk.pointer); });
    for (Child& c : children) {
        if (walk.Exhausted()) return;
        VisitChildren(c.node.get(), walk);
    }
}

long Distance(const RECT& a, const RECT& b) {
    return std::labs(a.left - b.left) + std::labs(a.top - b.top) +
           std::labs(RectWidth(a) - RectWidth(b)) + std::labs(RectHeight(a) - RectHeight(b));
}

bool Named(AtspiAccessible* node, const std::string& name) {
    GError* error = nullptr;
    gchar* own = atspi_accessible_get_name(node, &error);
    if (error) g_error_free(error);
    const bool same = own && name == own;
    g_free(own);
    return same;
}

// The application's window that best matches the query's: one of its title first, where
// it has a title and the application a window of that name; then by place and size, or by
// size alone where the toolkit reports its window at the origin.
Ref<AtspiAccessible> MatchingFrame(AtspiAccessible* app, const AccessibleWindowQuery& query,
                                   RECT& frame, const Walk& walk) {
    const RECT& client = query.client;
    Ref<AtspiAccessible> best;
    bool bestNamed = false;
    long bestDistance = 0;
    GError* error = nullptr;
    int count = atspi_accessible_get_child_count(app, &error);
    if (error) {
        g_error_free(error);
        return best;
    }
    const RECT atOrigin{0, 0, RectWidth(client), RectHeight(client)};
    for (int i = 0; i < count && !walk.Exhausted(); ++i) {
        Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(app, i, &error));
        if (error) {
            g_error_free(error);
            error = nullptr;
            continue;
        }
        RECT rect;
        if (!window || !Showing(window.get()) || !Extents(window.get(), rect)) continue;
        const bool named = !query.title.empty() && Named(window.get(), query.title);
        long distance = std::min(Distance(rect, client), Distance(rect, atOrigin));
        if (!best || (named && !bestNamed) || (named == bestNamed && distance < bestDistance)) {
            best = std::move(window);
            bestNamed = named;
            bestDistance = distance;
            frame = rect;
        }
    }
    return best;
}

}  // namespace

AccessibleWindow ListAccessibleComponents(const AccessibleWindowQuery& query) {
    AccessibleWindow result;
    if (query.pid == 0) return result;
    std::lock_guard<std::mutex> lock(AtspiLock());
    if (!Connected()) return result;
    Walk walk{Clock::now() + std::chrono::milliseconds(query.timeLimitMs), query.nodeLimit, {},
              {}, &result.components};

    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) return result;
    GError* error = nullptr;
    int apps = atspi_accessible_get_child_count(desktop.get(), &error);
    if (error) {
        g_error_free(error);
        return result;
    }
    for (int i = 0; i < apps && !walk.Exhausted(); ++i) {
        Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), i, &error));
        if (error) {
            g_error_free(error);
            error = nullptr;
            continue;
        }
        // Asked of the bus, not of the application: a hanging one costs nothing here.
        if (!app || atspi_accessible_get_process_id(app.get(), nullptr) != query.pid) continue;
        RECT frame{};
        Ref<AtspiAccessible> window = MatchingFrame(app.get(), query, frame, walk);
        if (!window) continue;
        result.frame = frame;
        walk.bounds = frame;
        walk.pointer = POINT{query.pointer.x - query.client.left + frame.left,
                             query.pointer.y - query.client.top + frame.top};
        VisitChildren(window.get(), walk);
        break;
    }
    return result;
}

}  // namespace platform
