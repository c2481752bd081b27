/*
 * Keeps the overlay's selection rectangle and changes it as the pointer picks a window, drags out
 * a new area, moves the selection or pulls a grip. The state goes from SEL_AUTO through
 * SEL_DRAGGING to SEL_FIXED; after that a press sets drag flags, DragSelection() reads them on
 * each pointer move, and ClearDragFlags() ends the drag. The right and bottom of m_rcSel are
 * inclusive, and a side pulled past its opposite swaps roles with it, so the rectangle stays
 * ordered. After InitSelection(), a change to the rectangle is followed by Relayout(), which
 * brings what is derived from it up to date.
 */
#include "capture/SelectionState.h"

#include <algorithm>

using platform::CursorId;

namespace {
// A click, or a drag shorter than this either way, selects the window under the press.
constexpr int kMinDragSize = 5;

// True for the two corners that share the SizeNWSE cursor. Crossing one axis during a drag leads
// to the other diagonal, crossing both stays on the same one.
bool IsBackslashDiagonal(int corner) {
    return corner == GRIP_TOP_LEFT || corner == GRIP_BOTTOM_RIGHT;
}
}  // namespace

// Starts with the middle half of the primary screen: 1920 x 1080 gives {480, 270, 1440, 810}. The
// overlay size is kept as the limit for MoveSelection().
void CSelectionState::InitSelection(int overlayWidth, int overlayHeight, int primaryWidth,
                                    int primaryHeight) {
    m_nBoundW = overlayWidth;
    m_nBoundH = overlayHeight;
    m_rcSel =
        RECT{primaryWidth / 4, primaryHeight / 4, 3 * (primaryWidth / 4), 3 * (primaryHeight / 4)};
}

void CSelectionState::FollowWindowAt(const std::vector<WindowRectEntry>& rects, POINT p) {
    if (!rects.empty()) FollowRect(PickWindowRect(rects, p));
}

// An unchanged rectangle returns early, so pointer moves within one window cause no new layout.
void CSelectionState::FollowRect(const RECT& r) {
    if (r == m_rcSel) return;
    m_rcSel = r;
    Relayout();
}

void CSelectionState::BeginSelectionDrag(POINT p) {
    m_ptDown = p;
    m_nState = SEL_DRAGGING;
    // Saved before SetSelFromDrag() shrinks the selection to the pressed point; EndSelectionDrag()
    // returns to it after a mere click.
    m_rcSelBeforeDrag = m_rcSel;
    SetSelFromDrag(p.x, p.y);
}

bool CSelectionState::SetSelFromDrag(int x, int y) {
    // Sorting the coordinates lets the drag go in any direction: a press at (100, 80) with the
    // pointer at (40, 120) gives {40, 80, 100, 120}.
    RECT r{std::min(x, m_ptDown.x), std::min(y, m_ptDown.y), std::max(x, m_ptDown.x),
           std::max(y, m_ptDown.y)};
    if (r == m_rcSel) return false;
    m_rcSel = r;
    Relayout();
    return true;
}

void CSelectionState::EndSelectionDrag() {
    // Set before Relayout(), which places the toolbar only in SEL_FIXED.
    m_nState = SEL_FIXED;
    // The differences are one less than the inclusive sizes, so a selection 5 pixels wide
    // (difference 4) is still dropped and one 6 pixels wide is kept.
    if (m_rcSel.right - m_rcSel.left < kMinDragSize || m_rcSel.bottom - m_rcSel.top < kMinDragSize)
        m_rcSel = m_rcSelBeforeDrag;
    Relayout();
}

// The index found is returned as the GRIP_ value, so m_rcGripHit must stay in the order of those
// constants.
int CSelectionState::GripHitAt(POINT p) const {
    for (int i = 0; i < GRIP_COUNT; ++i)
        if (PtInRect(m_rcGripHit[i], p)) return i;
    return GRIP_NONE;
}

int CSelectionState::GripUnderPointer(POINT p) const {
    // Corners come before edges, so where hit areas overlap on a small selection the corner's
    // cursor wins.
    static constexpr int kOrder[GRIP_COUNT] = {GRIP_TOP_LEFT,    GRIP_BOTTOM_RIGHT, GRIP_TOP_RIGHT,
                                               GRIP_BOTTOM_LEFT, GRIP_LEFT,         GRIP_RIGHT,
                                               GRIP_TOP,         GRIP_BOTTOM};
    for (int grip : kOrder)
        if (PtInRect(m_rcGripHit[grip], p)) return grip;
    return GRIP_NONE;
}

CursorId CSelectionState::GripCursor(int grip) {
    switch (grip) {
        case GRIP_TOP_LEFT:
        case GRIP_BOTTOM_RIGHT:
            return CursorId::SizeNWSE;
        case GRIP_TOP_RIGHT:
        case GRIP_BOTTOM_LEFT:
            return CursorId::SizeNESW;
        case GRIP_LEFT:
        case GRIP_RIGHT:
            return CursorId::SizeWE;
        case GRIP_TOP:
        case GRIP_BOTTOM:
            return CursorId::SizeNS;
        default:
            return CursorId::Arrow;
    }
}

// A corner sets its own flag and those of its two sides; DragCorner() needs the side flags to work
// out which corner is held after a crossing. On a miss no flag changes and the caller can try
// something else.
bool CSelectionState::BeginGripDrag(POINT p) {
    int grip = GripHitAt(p);
    switch (grip) {
        case GRIP_TOP_LEFT:
            m_bGripTL = m_bGripLeft = m_bGripTop = true;
            break;
        case GRIP_TOP_RIGHT:
            m_bGripTR = m_bGripRight = m_bGripTop = true;
            break;
        case GRIP_BOTTOM_LEFT:
            m_bGripBL = m_bGripLeft = m_bGripBottom = true;
            break;
        case GRIP_BOTTOM_RIGHT:
            m_bGripBR = m_bGripRight = m_bGripBottom = true;
            break;
        case GRIP_LEFT:
            m_bGripLeft = true;
            break;
        case GRIP_RIGHT:
            m_bGripRight = true;
            break;
        case GRIP_TOP:
            m_bGripTop = true;
            break;
        case GRIP_BOTTOM:
            m_bGripBottom = true;
            break;
        default:
            return false;
    }
    m_ptDrag = p;
    return true;
}

void CSelectionState::BeginMove(POINT p) {
    m_bMoveSel = true;
    m_ptDrag = p;
}

bool CSelectionState::IsDraggingSelection() const {
    return m_bMoveSel || m_bGripTL || m_bGripTR || m_bGripBL || m_bGripBR || m_bGripLeft ||
           m_bGripRight || m_bGripTop || m_bGripBottom;
}

void CSelectionState::ClearDragFlags() {
    m_bMoveSel = false;
    m_bGripTL = m_bGripTR = m_bGripBL = m_bGripBR = false;
    m_bGripLeft = m_bGripRight = m_bGripTop = m_bGripBottom = false;
}

// Corners must be tested before edges, because a corner drag has side flags set too and DragEdge()
// would move just one of them.
void CSelectionState::DragSelection(int x, int y) {
    if (m_bMoveSel)
        MoveSelection(x, y);
    else if (m_bGripTL || m_bGripTR || m_bGripBL || m_bGripBR)
        DragCorner(x, y);
    else
        DragEdge(x, y);
}

void CSelectionState::MoveSelection(int x, int y) {
    int dx = x - m_ptDrag.x, dy = y - m_ptDrag.y;
    // Updated even when the edge blocks the move, so the selection follows at once when the
    // pointer turns back.
    m_ptDrag = POINT{x, y};
    if (dx == 0 && dy == 0) return;
    RECT& s = m_rcSel;
    const int width = s.right - s.left, height = s.bottom - s.top;
    bool changed = false;
    // Each axis stops at the overlay's edge with the size kept.
    if (dx < 0) {
        int left = std::max(0, s.left + dx);
        if (left != s.left) s.left = left, s.right = left + width, changed = true;
    } else if (dx > 0) {
        // With a bound of 1920, a selection from 1800 to 1900 moved by 50 stops at right = 1919,
        // and left becomes 1819.
        int right = std::min(m_nBoundW - 1, s.right + dx);
        if (right != s.right) s.right = right, s.left = right - width, changed = true;
    }
    if (dy < 0) {
        int top = std::max(0, s.top + dy);
        if (top != s.top) s.top = top, s.bottom = top + height, changed = true;
    } else if (dy > 0) {
        int bottom = std::min(m_nBoundH - 1, s.bottom + dy);
        if (bottom != s.bottom) s.bottom = bottom, s.top = bottom - height, changed = true;
    }
    if (changed) Relayout();
}

void CSelectionState::DragCorner(int x, int y) {
    const int corner = m_bGripTL   ? GRIP_TOP_LEFT
                       : m_bGripTR ? GRIP_TOP_RIGHT
                       : m_bGripBL ? GRIP_BOTTOM_LEFT
                                   : GRIP_BOTTOM_RIGHT;
    const bool movesLeft = corner == GRIP_TOP_LEFT || corner == GRIP_BOTTOM_LEFT;
    const bool movesTop = corner == GRIP_TOP_LEFT || corner == GRIP_TOP_RIGHT;
    RECT& s = m_rcSel;
    bool changed = false, crossed = false;
    // An axis on which the pointer did not move is left alone. Otherwise the side goes to the
    // pointer's own coordinate, not by a distance.
    if (x != m_ptDrag.x) {
        if (movesLeft && x != s.left) {
            // Pulling the top-left corner of {100, 100, 200, 200} to (250, 150) gives {200, 150,
            // 250, 200}: the old right side becomes the left one, and the top-right corner is now
            // held.
            if (x > s.right) {
                m_bGripLeft = false, m_bGripRight = true;
                s.left = s.right, s.right = x, crossed = true;
            } else {
                s.left = x;
            }
            changed = true;
        } else if (!movesLeft && x != s.right) {
            if (x < s.left) {
                m_bGripRight = false, m_bGripLeft = true;
                s.right = s.left, s.left = x, crossed = true;
            } else {
                s.right = x;
            }
            changed = true;
        }
    }
    if (y != m_ptDrag.y) {
        if (movesTop && y != s.top) {
            if (y > s.bottom) {
                m_bGripTop = false, m_bGripBottom = true;
                s.top = s.bottom, s.bottom = y, crossed = true;
            } else {
                s.top = y;
            }
            changed = true;
        } else if (!movesTop && y != s.bottom) {
            if (y < s.top) {
                m_bGripBottom = false, m_bGripTop = true;
                s.bottom = s.top, s.top = y, crossed = true;
            } else {
                s.bottom = y;
            }
            changed = true;
        }
    }
    m_ptDrag = POINT{x, y};
    if (!changed) return;
    Relayout();
    if (!crossed) return;
    // The pointer now holds the corner that the flagged sides form.
    const int now = m_bGripTop ? (m_bGripLeft ? GRIP_TOP_LEFT : GRIP_TOP_RIGHT)
                               : (m_bGripLeft ? GRIP_BOTTOM_LEFT : GRIP_BOTTOM_RIGHT);
    // Without the new corner flags the next move would pull the wrong sides.
    m_bGripTL = now == GRIP_TOP_LEFT;
    m_bGripTR = now == GRIP_TOP_RIGHT;
    m_bGripBL = now == GRIP_BOTTOM_LEFT;
    m_bGripBR = now == GRIP_BOTTOM_RIGHT;
    // The cursor is changed here because OnMouseMove() returns right after DragSelection(), before
    // its own cursor choice.
    if (IsBackslashDiagonal(now) != IsBackslashDiagonal(corner)) ChangeCursor(GripCursor(now));
}

void CSelectionState::DragEdge(int x, int y) {
    bool changed = false;
    if (m_bGripLeft)
        changed = DragLeftEdge(x);
    else if (m_bGripRight)
        changed = DragRightEdge(x);
    else if (m_bGripTop)
        changed = DragTopEdge(y);
    else if (m_bGripBottom)
        changed = DragBottomEdge(y);
    if (changed) Relayout();
    // Stored last: the edge methods compare the pointer with the previous position and would see
    // no movement if it were replaced earlier.
    m_ptDrag = POINT{x, y};
}

bool CSelectionState::DragLeftEdge(int x) {
    RECT& s = m_rcSel;
    if (x == m_ptDrag.x || x == s.left) return false;
    if (x <= s.right) {
        s.left = x;
    } else {
        // With sides 100 and 200, x = 230 gives 200 to 230, and the swapped flags send the next
        // move to DragRightEdge(). The cursor can stay, as both sides share one shape.
        s.left = s.right, s.right = x;
        m_bGripLeft = false, m_bGripRight = true;
    }
    return true;
}

bool CSelectionState::DragRightEdge(int x) {
    RECT& s = m_rcSel;
    if (x == m_ptDrag.x || x == s.right) return false;
    if (x >= s.left) {
        s.right = x;
    } else {
        // The old left side must be copied to the right before x overwrites it: 100 to 200 pulled
        // to 60 becomes 60 to 100.
        s.right = s.left, s.left = x;
        m_bGripLeft = true, m_bGripRight = false;
    }
    return true;
}

bool CSelectionState::DragTopEdge(int y) {
    RECT& s = m_rcSel;
    if (y == m_ptDrag.y || y == s.top) return false;
    if (y <= s.bottom) {
        s.top = y;
    } else {
        s.top = s.bottom, s.bottom = y;
        m_bGripTop = false, m_bGripBottom = true;
    }
    return true;
}

bool CSelectionState::DragBottomEdge(int y) {
    RECT& s = m_rcSel;
    if (y == m_ptDrag.y || y == s.bottom) return false;
    // Meeting the top side exactly is no crossing; it leaves a selection one pixel high with the
    // bottom grip still held.
    if (y >= s.top) {
        s.bottom = y;
    } else {
        s.bottom = s.top, s.top = y;
        m_bGripTop = true, m_bGripBottom = false;
    }
    return true;
}
