// Implements platform/WindowList.h: the window manager's stacking list (XQueryTree of the
// root without one), each client's frame, state and desktop, and the tree of its child
// windows. Every step sends all its requests before it reads the first reply (XCB on
// Xlib's connection), so the whole walk costs one round trip per level of the tree
// rather than one per request.
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/WindowList.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"

namespace platform {

using namespace x11;

namespace {

// Deeper trees than this, and more windows than this, are an application's own business
// and not worth the time before the overlay shows.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxWindows = 4000;
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;
constexpr std::uint32_t kIconicState = 3;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Take(T* reply) {
    return Reply<T>(reply, &std::free);
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t w, Atom property,
                                      std::uint32_t longs) {
    return xcb_get_property(c, 0, w, xcb_atom_t(property), XCB_GET_PROPERTY_TYPE_ANY, 0, longs);
}

// The 32-bit values of a property reply; empty when it is absent or not 32-bit.
std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    auto reply = Take(xcb_get_property_reply(c, cookie, nullptr));
    std::vector<std::uint32_t> values;
    if (!reply || reply->format != 32) return values;
    auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    return values;
}

struct Pending {
    NativeWindow* window;
    POINT inside;  // root position of the window's inside (its children's origin)
    xcb_query_tree_cookie_t tree;
};

struct ChildQuery {
    xcb_window_t id;
    POINT parentInside;
    NativeWindow* parent;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
};

// The children of every window in level, front to back, and of theirs, one level per
// round trip.
void AddChildren(xcb_connection_t* c, std::vector<Pending> level, std::size_t& count) {
    for (int depth = 0; depth < kMaxDepth && !level.empty(); ++depth) {
        std::vector<ChildQuery> queries;
        for (Pending& p : level) {
            auto tree = Take(xcb_query_tree_reply(c, p.tree, nullptr));
            if (!tree) continue;
            xcb_window_t* ids = xcb_query_tree_children(tree.get());
            int n = xcb_query_tree_children_length(tree.get());
            // XQueryTree lists bottom to top.
            for (int i = n - 1; i >= 0 && count + queries.size() < kMaxWindows; --i)
                queries.push_back({ids[i], p.inside, p.window, xcb_get_window_attributes(c, ids[i]),
                                   xcb_get_geometry(c, ids[i])});
        }
        count += queries.size();
        struct Kept {
            NativeWindow* parent;
            std::size_t index;
            POINT inside;
        };
        std::vector<Kept> kept;
        for (ChildQuery& q : queries) {
            auto attrs = Take(xcb_get_window_attributes_reply(c, q.attributes, nullptr));
            auto geometry = Take(xcb_get_geometry_reply(c, q.geometry, nullptr));
            // Unmapped and input-only windows show nothing.
            if (!attrs || !geometry || attrs->_class == XCB_WINDOW_CLASS_INPUT_ONLY ||
                attrs->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            int border = geometry->border_width;
            int x = q.parentInside.x + geometry->x, y = q.parentInside.y + geometry->y;
            NativeWindow child;
            child.handle = q.id;
            child.rect =
                RECT{x, y, x + geometry->width + 2 * border, y + geometry->height + 2 * border};
            q.parent->children.push_back(child);
            kept.push_back(
                {q.parent, q.parent->children.size() - 1, POINT{x + border, y + border}});
        }
        // Every child list of this level is complete now, so pointers into them stay valid.
        std::vector<Pending> next;
        for (const Kept& k : kept) {
            NativeWindow* child = &k.parent->children[k.index];
            next.push_back({child, k.inside, xcb_query_tree(c, xcb_window_t(child->handle))});
        }
        level = std::move(next);
    }
    // Trees asked for beyond the last level are not read; their replies are discarded.
    for (Pending& p : level) xcb_discard_reply(c, p.tree.sequence);
}

}  // namespace

std::vector<NativeWindow> X11Backend::ListDesktopWindows() {
    std::vector<NativeWindow> result;
    if (!Dpy()) return result;
    XFlush(Dpy());
    xcb_connection_t* c = XGetXCBConnection(Dpy());
    const Atoms& atoms = AtomsOf();
    xcb_window_t root = xcb_window_t(Root());

    auto stackingCookie = AskProperty(c, root, atoms.netClientListStacking, 1 << 16);
    auto desktopCookie = AskProperty(c, root, atoms.netCurrentDesktop, 1);
    auto rootTreeCookie = xcb_query_tree(c, root);
    std::vector<std::uint32_t> stacking = Values(c, stackingCookie);
    std::vector<std::uint32_t> current = Values(c, desktopCookie);
    auto rootTree = Take(xcb_query_tree_reply(c, rootTreeCookie, nullptr));
    // With a window manager its client list; without one the root's own children, which
    // are then the clients themselves.
    bool managed = !stacking.empty();
    std::vector<xcb_window_t> clients;
    if (managed) {
        clients.assign(stacking.begin(), stacking.end());
    } else if (rootTree) {
        xcb_window_t* ids = xcb_query_tree_children(rootTree.get());
        clients.assign(ids, ids + xcb_query_tree_children_length(rootTree.get()));
    }
    std::reverse(clients.begin(), clients.end());  // front to back
    clients.erase(std::remove_if(clients.begin(), clients.end(),
                                 [](xcb_window_t w) { return WindowFromXid(w) != nullptr; }),
                  clients.end());

    struct ClientQuery {
        xcb_window_t id;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t frame, gtkFrame, state, wmState, desktop;
    };
    std::vector<ClientQuery> queries;
    for (xcb_window_t w : clients)
        queries.push_back(
            {w, xcb_get_window_attributes(c, w), xcb_get_geometry(c, w),
             xcb_translate_coordinates(c, w, root, 0, 0),
             AskProperty(c, w, atoms.netFrameExtents, 4),
             AskProperty(c, w, atoms.gtkFrameExtents, 4), AskProperty(c, w, atoms.netWmState, 64),
             AskProperty(c, w, atoms.wmState, 2), AskProperty(c, w, atoms.netWmDesktop, 1)});

    result.reserve(queries.size());
    std::vector<POINT> insides;
    for (ClientQuery& q : queries) {
        auto attrs = Take(xcb_get_window_attributes_reply(c, q.attributes, nullptr));
        auto geometry = Take(xcb_get_geometry_reply(c, q.geometry, nullptr));
        auto origin = Take(xcb_translate_coordinates_reply(c, q.origin, nullptr));
        std::vector<std::uint32_t> frame = Values(c, q.frame), gtk = Values(c, q.gtkFrame),
                                   state = Values(c, q.state), wmState = Values(c, q.wmState),
                                   desktop = Values(c, q.desktop);
        if (!attrs || !geometry || !origin || attrs->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        if (!managed && attrs->override_redirect) continue;  // menus, tooltips, overlays
        if (!desktop.empty() && !current.empty() && desktop[0] != kAllDesktops &&
            desktop[0] != current[0])
            continue;
        NativeWindow w;
        w.handle = q.id;
        int x = origin->dst_x, y = origin->dst_y;
        int width = geometry->width, height = geometry->height;
        RECT r{x, y, x + width, y + height};
        if (frame.size() == 4) {  // left, right, top, bottom
            r.left -= int(frame[0]);
            r.right += int(frame[1]);
            r.top -= int(frame[2]);
            r.bottom += int(frame[3]);
        }
        // A client-side decorated window draws an invisible shadow margin around what
        // the user sees as the window.
        if (gtk.size() == 4) {
            r.left += int(gtk[0]);
            r.right -= int(gtk[1]);
            r.top += int(gtk[2]);
            r.bottom -= int(gtk[3]);
        }
        w.rect = r;
        w.visible = attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        w.minimised = (!wmState.empty() && wmState[0] == kIconicState) ||
                      std::find(state.begin(), state.end(), atoms.netWmStateHidden) != state.end();
        result.push_back(w);
        insides.push_back(POINT{x, y});
    }

    // Children of the windows that can show.
    std::vector<Pending> level;
    for (std::size_t i = 0; i < result.size(); ++i)
        if (result[i].visible && !result[i].minimised)
            level.push_back(
                {&result[i], insides[i], xcb_query_tree(c, xcb_window_t(result[i].handle))});
    std::size_t count = result.size();
    AddChildren(c, std::move(level), count);
    return result;
}

}  // namespace platform
