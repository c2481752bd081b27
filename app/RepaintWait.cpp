#include "app/RepaintWait.h"

#include <algorithm>

namespace {

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A window's frame is filled by the server at once, around the client's area; the middle
// lies in what the client draws itself.
POINT Middle(const RECT& r) {
    return POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

}  // namespace

void CRepaintWait::Start(std::int64_t nowMs, const std::vector<RECT>& windows, bool composited) {
    m_nStartMs = nowMs;
    m_nQuietMs = composited ? kQuietCompositedMs : kQuietMs;
    m_nLongestMs = composited ? kLongestCompositedMs : kLongestMs;
    m_nLastDamageMs = nowMs;
    m_bDamaged = false;
    m_waiting.clear();
    m_ignored = RECT{};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const RECT& w = windows[i];
        if (w.right <= w.left || w.bottom <= w.top) continue;
        const POINT middle = Middle(w);
        const bool hidden =
            std::any_of(windows.begin(), windows.begin() + std::ptrdiff_t(i),
                        [middle](const RECT& front) { return Contains(front, middle); });
        if (!hidden) m_waiting.push_back(middle);
    }
}

void CRepaintWait::OnDamage(const RECT& area, std::int64_t nowMs) {
    if (area.right > area.left && area.left == m_ignored.left && area.top == m_ignored.top &&
        area.right == m_ignored.right && area.bottom == m_ignored.bottom) {
        m_ignored = RECT{};
        return;
    }
    m_bDamaged = true;
    m_nLastDamageMs = nowMs;
    std::erase_if(m_waiting, [&area](POINT middle) { return Contains(area, middle); });
}

bool CRepaintWait::IsRepainted(std::int64_t nowMs) const {
    return MsUntilDue(nowMs) == 0;
}

std::int64_t CRepaintWait::MsUntilDue(std::int64_t nowMs) const {
    const std::int64_t longest = m_nStartMs + m_nLongestMs - nowMs;
    if (longest <= 0) return 0;
    // Nothing changed yet, or a window has still to be drawn: only a change can help.
    if (!m_bDamaged || !m_waiting.empty()) return longest;
    return std::clamp<std::int64_t>(m_nLastDamageMs + m_nQuietMs - nowMs, 0, longest);
}
