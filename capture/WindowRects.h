// The candidate rectangles the overlay offers before the user drags anything: the whole
// virtual screen, the visible top-level windows not covered by others, and their child
// controls that are visible at their centre, containers before what they contain.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/WindowList.h"

struct WindowRectEntry {
    // The native window the rectangle belongs to; 0 for the virtual screen unless a
    // window with exactly that rectangle was found.
    std::uint64_t hwnd = 0;
    // Right and bottom inclusive, clipped to the virtual screen, in client coordinates
    // (screen coordinates minus the virtual screen's top-left).
    RECT rc;
    // A control inside a window (a child window or one the accessibility service
    // reported) rather than a top-level window or the virtual screen.
    bool control = false;
};

// Collects the list from the live desktop. rcScreen is the virtual screen in root
// coordinates (right/bottom exclusive). Entry 0 always covers the whole virtual screen.
std::vector<WindowRectEntry> CollectWindowRects(const RECT& rcScreen);

// The same from a given desktop: its top-level windows front to back, as
// platform::ListDesktopWindows reports them.
std::vector<WindowRectEntry> CollectWindowRects(const std::vector<platform::NativeWindow>& desktop,
                                                const RECT& rcScreen);

// True when the top-level window hwnd of desktop, its rectangle clipped to clip, is empty
// or lies entirely under the visible top-level windows above it. False for a handle that
// is not a top-level window of desktop (0, or a child window).
bool IsWindowCovered(const std::vector<platform::NativeWindow>& desktop, std::uint64_t hwnd,
                     const RECT& clip);

// WindowFromPoint over desktop: the deepest visible window containing p (root
// coordinates), searching the topmost top-level window first; 0 when none contains it.
std::uint64_t WindowFromPoint(const std::vector<platform::NativeWindow>& desktop, POINT p);

// Containers first: an entry whose rectangle lies inside a later one trades places with it.
// Entry 0 stays first.
void OrderContainersFirst(std::vector<WindowRectEntry>& entries);

// The pick rule: the smallest entry containing p (PtInRect, right and bottom excluded),
// starting from entry 0 and visiting the entries from the last down to index 1. Needs a
// non-empty list.
const WindowRectEntry& PickWindowEntry(const std::vector<WindowRectEntry>& rects, POINT p);
RECT PickWindowRect(const std::vector<WindowRectEntry>& rects, POINT p);
