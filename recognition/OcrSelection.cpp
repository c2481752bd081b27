/*
 * Keeps the mouse selection as a small state machine over the window's lines. A press starts a
 * drag, MouseMove reshapes its rectangle, and LButtonUp or CancelDrag finishes it through EndDrag,
 * which leaves either a frame (kShown) or nothing (kNone). The selection itself lives in the
 * lines' m_bSelected flags, and a changed flag also sets m_bDirty so that the window's next render
 * tick repaints. The caller passes the same lines to each event and acts on the returned Result.
 */
#include "recognition/OcrSelection.h"

#include <algorithm>

#include "kacommon/DpiScale.h"

int HitOcrLine(const std::vector<OcrLine>& lines, POINT pt) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (PtInRect(lines[i].m_rcBox, pt)) return int(i);
    return -1;
}

// A perfectly flat drag still picks what it crosses: an area with top and bottom both 5 overlaps a
// box from 0 to 10, as 10 > 5 and 0 < 5.
bool OcrBoxOverlaps(const RECT& box, const RECT& area) {
    return box.right > area.left && box.left < area.right && box.bottom > area.top &&
           box.top < area.bottom;
}

namespace {

void SetSelected(OcrLine& line, bool bSelected) {
    if (line.m_bSelected == bSelected) return;
    line.m_bSelected = bSelected;
    line.m_bDirty = true;
}

RECT Normalised(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

// Asks for no redraw itself; callers set bRedrawAll when a visible frame has to disappear.
void OcrSelection::ClearSelection(std::vector<OcrLine>& lines) {
    m_nSelectState = kNone;
    m_rcSelection = RECT{};
    m_ptAnchor = POINT{-1, -1};
    for (OcrLine& line : lines) SetSelected(line, false);
}

bool OcrSelection::SetSelectionRect(int l, int t, int r, int b, int nWindowWidth,
                                    int nWindowHeight) {
    const int m = ScaleByDpi(3);
    // If the margin is 3, a left edge of 2 becomes 0 rather than -1, and a right edge of 199 in a
    // window 200 wide becomes 200 rather than 202.
    const RECT rc{std::max(l - m, 0), std::max(t - m, 0), std::min(r + m, nWindowWidth),
                  std::min(b + m, nWindowHeight)};
    const bool bChanged = rc != m_rcSelection;
    m_rcSelection = rc;
    m_nSelectState = kShown;
    m_ptAnchor = POINT{-1, -1};
    return bChanged;
}

template <typename Pick>
int OcrSelection::SelectOnly(std::vector<OcrLine>& lines, Pick pick) {
    int nCount = 0;
    // pick runs for every line, selected already or not, which lets EndDrag gather the bounds of
    // the chosen lines inside it.
    for (OcrLine& line : lines) {
        const bool bPick = pick(line);
        SetSelected(line, bPick);
        nCount += bPick;
    }
    return nCount;
}

// Selects whatever lies under the pointer and deselects the rest, without a frame: the state stays
// as it is. Where boxes overlap, more than one line can be selected.
OcrSelection::Result OcrSelection::ClickAt(std::vector<OcrLine>& lines, POINT pt) {
    Result result;
    const int nSelected =
        SelectOnly(lines, [pt](const OcrLine& line) { return PtInRect(line.m_rcBox, pt); });
    result.bOpenMenu = nSelected > 0;
    return result;
}

OcrSelection::Result OcrSelection::LButtonDown(std::vector<OcrLine>& lines, POINT pt) {
    Result result;
    if (lines.empty()) return result;
    if (m_nSelectState == kShown && PtInRect(m_rcSelection, pt)) {
        // The button-up that follows picks the line under the pointer.
        ClearSelection(lines);
        result.bRedrawAll = true;
        return result;
    }
    // Earlier selected lines keep their flags during the drag; EndDrag decides them anew.
    m_nSelectState = kDragging;
    m_rcSelection = RECT{pt.x, pt.y, pt.x, pt.y};
    m_ptAnchor = pt;
    return result;
}

bool OcrSelection::MouseMove(POINT pt) {
    if (m_nSelectState != kDragging) return false;
    // Rebuilt from the fixed anchor each time, so the rectangle stays well formed when the pointer
    // crosses to the other side of it.
    const RECT rc = Normalised(m_ptAnchor, pt);
    if (rc == m_rcSelection) return false;
    m_rcSelection = rc;
    return true;
}

OcrSelection::Result OcrSelection::EndDrag(std::vector<OcrLine>& lines, POINT pt, int nWindowWidth,
                                           int nWindowHeight, bool bMenu) {
    Result result;
    result.bRedrawAll = true;
    // A release exactly on the anchor is a click, not a drag. This has to be tested before
    // ClearSelection, which resets the anchor.
    if (pt == m_ptAnchor) {
        ClearSelection(lines);
        if (bMenu) {
            const Result click = ClickAt(lines, pt);
            result.bOpenMenu = click.bOpenMenu;
        }
        return result;
    }
    const RECT area = Normalised(m_ptAnchor, pt);
    RECT bounds{};
    const int nSelected = SelectOnly(lines, [&area, &bounds](const OcrLine& line) {
        if (!OcrBoxOverlaps(line.m_rcBox, area)) return false;
        // The frame encloses the whole boxes of the picked lines, so it can reach beyond the
        // dragged area or be smaller than it.
        bounds = UnionRect(bounds, line.m_rcBox);
        return true;
    });
    if (nSelected == 0) {
        ClearSelection(lines);
        return result;
    }
    SetSelectionRect(bounds.left, bounds.top, bounds.right, bounds.bottom, nWindowWidth,
                     nWindowHeight);
    result.bOpenMenu = bMenu;
    return result;
}

OcrSelection::Result OcrSelection::LButtonUp(std::vector<OcrLine>& lines, POINT pt,
                                             int nWindowWidth, int nWindowHeight) {
    if (m_nSelectState == kDragging) return EndDrag(lines, pt, nWindowWidth, nWindowHeight, true);
    Result result;
    if (lines.empty()) return result;
    if (m_nSelectState == kShown) {
        if (PtInRect(m_rcSelection, pt)) {
            result.bOpenMenu = true;
            return result;
        }
        // A release outside the frame drops the old selection and then counts as a click at that
        // point.
        ClearSelection(lines);
        result.bRedrawAll = true;
    }
    const Result click = ClickAt(lines, pt);
    result.bOpenMenu = click.bOpenMenu;
    return result;
}

OcrSelection::Result OcrSelection::RButtonUp(std::vector<OcrLine>& lines, POINT pt) {
    Result result;
    if (lines.empty()) return result;
    // With a frame shown, a right click never changes the selection; it opens the menu inside the
    // frame and does nothing outside. During a drag it is ignored.
    if (m_nSelectState == kShown) {
        result.bOpenMenu = PtInRect(m_rcSelection, pt);
        return result;
    }
    if (m_nSelectState == kDragging) return result;
    return ClickAt(lines, pt);
}

OcrSelection::Result OcrSelection::CancelDrag(std::vector<OcrLine>& lines, int nWindowWidth,
                                              int nWindowHeight) {
    if (m_nSelectState != kDragging) return Result{};
    // No pointer position is given, so the last one is recovered as the corner opposite the
    // anchor. With anchor (50, 40) and rectangle (20, 40, 50, 90), left differs from 50, giving x
    // = 20, and top equals 40, giving y = 90. If the pointer never moved, the result is the anchor
    // itself and EndDrag just clears.
    const POINT end{m_rcSelection.left == m_ptAnchor.x ? m_rcSelection.right : m_rcSelection.left,
                    m_rcSelection.top == m_ptAnchor.y ? m_rcSelection.bottom : m_rcSelection.top};
    return EndDrag(lines, end, nWindowWidth, nWindowHeight, false);
}
