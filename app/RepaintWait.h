// Waiting for the windows an overlay covered to repaint before the screen is grabbed again.
// Windows without a background (those of GTK and Qt) keep showing the old overlay's pixels
// until their programs draw, while the server fills a window with a background (a window
// manager's frame) at once, which changes pixels too. So the screen counts as repainted
// only once the middle of every window that shows has changed at least once (the frame
// around a client does not reach it) and nothing has changed for kQuietMs since;
// kLongestMs after the start it counts as repainted whatever happened. Under a compositor
// the windows keep their pixels and only the compositor repaints the screen, a frame at a
// time (one per refresh of the screen at most) and whenever it gets to it: a pause between
// two of its frames is no quiet, and on a busy machine it can be late, so the quiet is
// kQuietCompositedMs and the longest wait kLongestCompositedMs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

class CRepaintWait {
public:
    static constexpr std::int64_t kQuietMs = 8;
    static constexpr std::int64_t kLongestMs = 150;
    static constexpr std::int64_t kQuietCompositedMs = 50;
    static constexpr std::int64_t kLongestCompositedMs = 1000;

    // windows: the rectangles of the desktop's visible windows, front to back (the
    // topmost first). A window whose middle one in front of it hides need not change.
    void Start(std::int64_t nowMs, const std::vector<RECT>& windows, bool composited = false);
    // The first change of exactly this area is the overlay going, not a repaint: the
    // server reports the whole area a window leaves as changed at once, before anything
    // (the compositor included) has drawn there.
    void IgnoreOnce(const RECT& area) { m_ignored = area; }
    void OnDamage(const RECT& area, std::int64_t nowMs);
    bool IsRepainted(std::int64_t nowMs) const;
    // Until the next change, or the longest wait; 0 once repainted.
    std::int64_t MsUntilDue(std::int64_t nowMs) const;

private:
    std::int64_t m_nStartMs = 0;
    std::int64_t m_nQuietMs = kQuietMs;
    std::int64_t m_nLongestMs = kLongestMs;
    std::int64_t m_nLastDamageMs = 0;
    bool m_bDamaged = false;
    // The middles of the windows that must still change.
    std::vector<POINT> m_waiting;
    RECT m_ignored{};
};
