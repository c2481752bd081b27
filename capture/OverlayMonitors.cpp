/*
 * Holds the monitor rectangles and finds the one for a point. Set keeps the list non-empty, which
 * At relies on when it starts from the first entry.
 */
#include "capture/OverlayMonitors.h"

#include <algorithm>
#include <climits>

COverlayMonitors::COverlayMonitors(int width, int height) {
    Set(width, height, {});
}

void COverlayMonitors::Set(int width, int height, std::vector<RECT> monitors) {
    std::erase_if(monitors, [](const RECT& r) { return IsRectEmpty(r); });
    if (monitors.empty()) monitors.push_back(RECT{0, 0, width, height});
    m_monitors = std::move(monitors);
}

RECT COverlayMonitors::At(POINT p) const {
    long long bestDistance = LLONG_MAX;
    RECT best = m_monitors.front();
    for (const RECT& m : m_monitors) {
        if (PtInRect(m, p)) return m;
        // Distance to the last pixel inside: with right = 1920, x = 1925 is 6 away. On a tie the
        // earlier monitor wins.
        long long dx = p.x < m.left ? m.left - p.x : p.x >= m.right ? p.x - (m.right - 1) : 0;
        long long dy = p.y < m.top ? m.top - p.y : p.y >= m.bottom ? p.y - (m.bottom - 1) : 0;
        long long distance = dx * dx + dy * dy;
        if (distance < bestDistance) bestDistance = distance, best = m;
    }
    return best;
}
