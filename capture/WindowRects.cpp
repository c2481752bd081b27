/*
 * Turns a front-to-back window tree into the list of rectangles offered for selection, then
 * answers which of them lies under a point. CollectWindowRects starts with the whole screen, adds
 * the uncovered top-level windows, then walks their descendants and keeps those that
 * WindowFromPoint finds at their own centre. Root coordinates are used until the list is complete,
 * because the hit tests need them; only then are the entries ordered and shifted to client
 * coordinates. PickWindowEntry works on that finished list.
 */
#include "capture/WindowRects.h"

#include <algorithm>
#include <utility>

#include "capture/RectCover.h"

using platform::NativeWindow;

namespace {

// Right and bottom made inclusive, as the list keeps them.
RECT Inclusive(const RECT& r) {
    return RECT{r.left, r.top, r.right - 1, r.bottom - 1};
}

// Both rectangles inclusive: the larger left and top, the smaller right and bottom.
RECT Clip(const RECT& r, const RECT& v) {
    return RECT{std::max(r.left, v.left), std::max(r.top, v.top), std::min(r.right, v.right),
                std::min(r.bottom, v.bottom)};
}

// Stricter than the inclusive form needs: left == right still spans one pixel column, yet it
// counts as empty, so slivers one pixel wide or high are dropped.
bool IsEmptyInclusive(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// Shared edges count as inside, so two equal rectangles each lie inside the other.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The pointer refers into the vector and is valid only until the next push_back.
WindowRectEntry* FindEqual(std::vector<WindowRectEntry>& entries, const RECT& r) {
    for (WindowRectEntry& e : entries)
        if (e.rc == r) return &e;
    return nullptr;
}

const NativeWindow* FindIn(const std::vector<NativeWindow>& windows, std::uint64_t handle) {
    for (const NativeWindow& w : windows) {
        if (w.handle == handle) return &w;
        if (const NativeWindow* found = FindIn(w.children, handle)) return found;
    }
    return nullptr;
}

// EnumChildWindows: every descendant, each before its own children, topmost first.
void AllDescendants(const NativeWindow& window, std::vector<const NativeWindow*>& out) {
    for (const NativeWindow& child : window.children) {
        out.push_back(&child);
        AllDescendants(child, out);
    }
}

// Takes the first visible child containing p and never goes back to its siblings. Children of a
// hidden or minimised window are not reached, even if they are marked visible themselves.
std::uint64_t DeepestAt(const NativeWindow& window, POINT p) {
    for (const NativeWindow& child : window.children)
        if (child.visible && !child.minimised && PtInRect(child.rect, p))
            return DeepestAt(child, p);
    return window.handle;
}

}  // namespace

std::uint64_t WindowFromPoint(const std::vector<NativeWindow>& desktop, POINT p) {
    for (const NativeWindow& w : desktop)
        if (w.visible && !w.minimised && PtInRect(w.rect, p)) return DeepestAt(w, p);
    return 0;
}

bool IsWindowCovered(const std::vector<NativeWindow>& desktop, std::uint64_t hwnd,
                     const RECT& clip) {
    if (hwnd == 0) return false;
    auto it = std::find_if(desktop.begin(), desktop.end(),
                           [&](const NativeWindow& w) { return w.handle == hwnd; });
    if (it == desktop.end()) return false;  // a child window, or none at all
    // As the region test does it: the window's own rectangle (right and bottom not
    // reduced) against clip.
    RECT r = Clip(it->rect, clip);
    if (IsEmptyInclusive(r)) return true;
    std::vector<RECT> above;
    // The desktop runs front to back, so only the windows before hwnd can hide it.
    for (auto w = desktop.begin(); w != it; ++w)
        if (w->visible && !w->minimised) above.push_back(w->rect);
    return IsCoveredBy(r, above);
}

std::vector<WindowRectEntry> CollectWindowRects(const std::vector<NativeWindow>& desktop,
                                                const RECT& rcScreen) {
    const RECT v = Inclusive(rcScreen);
    std::vector<WindowRectEntry> entries{WindowRectEntry{0, v}};

    for (const NativeWindow& w : desktop) {
        if (!w.visible || w.minimised) continue;
        RECT r = Clip(Inclusive(w.rect), v);
        if (IsEmptyInclusive(r)) continue;
        if (IsWindowCovered(desktop, w.handle, v)) continue;
        if (WindowRectEntry* same = FindEqual(entries, r)) {
            // The first, hence topmost, window filling the screen gives entry 0 its handle.
            // Without that the loop below would skip entry 0 and never collect that window's
            // controls.
            if (same->hwnd == 0) same->hwnd = w.handle;
            continue;
        }
        entries.push_back({w.handle, r});
    }

    // Entries appended here are visited too, by index: the vector may grow meanwhile.
    std::vector<const NativeWindow*> descendants;
    // A window's turn already tests its descendants at every depth, so the later turns of its
    // controls meet only rectangles already listed and the loop ends.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].hwnd == 0) continue;
        const NativeWindow* parent = FindIn(desktop, entries[i].hwnd);
        if (!parent) continue;
        descendants.clear();
        AllDescendants(*parent, descendants);
        for (const NativeWindow* c : descendants) {
            if (!c->visible || c->minimised) continue;
            RECT r = Inclusive(c->rect);
            if (r.right == r.left && r.bottom == r.top) continue;  // a single pixel
            r = Clip(r, v);
            if (IsEmptyInclusive(r)) continue;
            // A control covered at its centre by a sibling or another window is not offered.
            POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            // The centre is that of the clipped part, so a control partly off the screen is judged
            // by what shows. A panel with a visible button over its centre is dropped as well,
            // since the deepest window there is the button.
            if (WindowFromPoint(desktop, centre) != c->handle) continue;
            if (FindEqual(entries, r)) continue;
            entries.push_back({c->handle, r, true});
        }
    }

    OrderContainersFirst(entries);
    // With a virtual screen starting at left = -1920, a window at -1820 ends up at 100.
    for (WindowRectEntry& e : entries) {
        e.rc.left -= rcScreen.left;
        e.rc.right -= rcScreen.left;
        e.rc.top -= rcScreen.top;
        e.rc.bottom -= rcScreen.top;
    }
    return entries;
}

std::vector<WindowRectEntry> CollectWindowRects(const RECT& rcScreen) {
    return CollectWindowRects(platform::ListDesktopWindows(), rcScreen);
}

void OrderContainersFirst(std::vector<WindowRectEntry>& entries) {
    // After a swap, slot p holds the larger rectangle and the scan goes on with it, so one pass
    // leaves there an entry that no later one contains.
    for (std::size_t p = 0; p + 1 < entries.size(); ++p)
        for (std::size_t j = p + 1; j < entries.size(); ++j)
            if (Inside(entries[p].rc, entries[j].rc)) std::swap(entries[p], entries[j]);
}

const WindowRectEntry& PickWindowEntry(const std::vector<WindowRectEntry>& rects, POINT p) {
    const WindowRectEntry* best = &rects.front();
    // An entry must be no wider and no higher than the best so far; a narrower but taller one does
    // not replace it. On equal sizes the lower index wins, being visited later. With a single
    // entry the loop does not run and entry 0 is returned, even when p lies outside it.
    for (std::size_t i = rects.size() - 1; i >= 1; --i) {
        const RECT& r = rects[i].rc;
        if (PtInRect(r, p) && RectWidth(r) <= RectWidth(best->rc) &&
            RectHeight(r) <= RectHeight(best->rc))
            best = &rects[i];
    }
    return *best;
}

RECT PickWindowRect(const std::vector<WindowRectEntry>& rects, POINT p) {
    return PickWindowEntry(rects, p).rc;
}
