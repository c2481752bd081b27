// CSelectionState: the overlay's selection and the input state machine that moves it,
// without any window. The overlay (CRoScreenshotDlg) derives from it and forwards its
// mouse events; tests drive it directly.
//
//   SEL_AUTO      the selection follows the window or control under the pointer
//   SEL_DRAGGING  the left button went down: the selection spans the press and the pointer
//   SEL_FIXED     fixed; eight grips resize it and a drag inside moves it
//
// m_rcSel keeps its last column and row in right and bottom, so it is
// (right - left + 1) x (bottom - top + 1) pixels. Client coordinates throughout.
#pragma once

#include <vector>

#include "capture/WindowRects.h"
#include "platform/WinTypes.h"
#include "platform/Wnd.h"

enum SelectionStateId : int {
    SEL_AUTO = 0,
    SEL_DRAGGING = 1,
    SEL_FIXED = 2,
};

// Indexes of m_rcGripHit (and of the drawn grips): corners, then the middles of the edges.
enum GripIndex : int {
    GRIP_TOP_LEFT = 0,
    GRIP_TOP_RIGHT = 1,
    GRIP_BOTTOM_LEFT = 2,
    GRIP_BOTTOM_RIGHT = 3,
    GRIP_LEFT = 4,
    GRIP_RIGHT = 5,
    GRIP_TOP = 6,
    GRIP_BOTTOM = 7,
    GRIP_COUNT = 8,
    GRIP_NONE = -1,
};

class CSelectionState {
public:
    CSelectionState() = default;
    virtual ~CSelectionState() = default;
    CSelectionState(const CSelectionState&) = delete;
    CSelectionState& operator=(const CSelectionState&) = delete;

    // The overlay's size (moves are clamped to it) and the first selection: the middle of
    // the primary screen of primaryWidth x primaryHeight.
    void InitSelection(int overlayWidth, int overlayHeight, int primaryWidth, int primaryHeight);

    // SEL_AUTO: the selection becomes the smallest candidate under p (PickWindowRect).
    void FollowWindowAt(const std::vector<WindowRectEntry>& rects, POINT p);
    // SEL_AUTO: the selection becomes r, a candidate picked under the pointer.
    void FollowRect(const RECT& r);
    // Left button down in SEL_AUTO: a zero-size drag starts at p.
    void BeginSelectionDrag(POINT p);
    // The rectangle between m_ptDown and (x, y); false when the selection stays the same.
    bool SetSelFromDrag(int x, int y);
    // Left button up in SEL_DRAGGING: fixed; a drag under 5 pixels either way falls back
    // to the window that was under the press.
    void EndSelectionDrag();

    // The grip whose hit area holds p, tested top-left, top-right, bottom-left,
    // bottom-right, left, right, top, bottom; GRIP_NONE when none.
    int GripHitAt(POINT p) const;
    // The same in the order the cursor is chosen: top-left, bottom-right, top-right,
    // bottom-left, then the edges.
    int GripUnderPointer(POINT p) const;
    static platform::CursorId GripCursor(int grip);
    // Left button down on a grip (true) or nowhere near one (false): the grip's flags.
    bool BeginGripDrag(POINT p);
    void BeginMove(POINT p);
    bool IsDraggingSelection() const;
    void ClearDragFlags();
    // One pointer move while a move or grip flag is set (SEL_FIXED, nothing annotated).
    void DragSelection(int x, int y);

    // Edge drags: the side follows x (or y); past the opposite side the two swap and the
    // grip's side flag follows. False when nothing changed.
    bool DragLeftEdge(int x);
    bool DragRightEdge(int x);
    bool DragTopEdge(int y);
    bool DragBottomEdge(int y);

    int m_nState = SEL_AUTO;
    RECT m_rcSel{};
    RECT m_rcSelBeforeDrag{};  // the detected window when the drag began
    POINT m_ptDown{};          // where the drag began
    POINT m_ptDrag{};          // last pointer position while moving or resizing
    bool m_bMoveSel = false;
    bool m_bGripTL = false;
    bool m_bGripTR = false;
    bool m_bGripBL = false;
    bool m_bGripBR = false;
    bool m_bGripLeft = false;
    bool m_bGripRight = false;
    bool m_bGripTop = false;
    bool m_bGripBottom = false;
    // Grip hit areas in GripIndex order, right and bottom exclusive (set by the layout).
    RECT m_rcGripHit[GRIP_COUNT]{};
    int m_nBoundW = 0;  // overlay size
    int m_nBoundH = 0;

protected:
    // Called whenever the selection changed: the overlay recomputes its geometry.
    virtual void Relayout() {}
    // The pointer's cursor, for a grip that changed its diagonal.
    virtual void ChangeCursor(platform::CursorId /*cursor*/) {}

private:
    void MoveSelection(int x, int y);
    void DragCorner(int x, int y);
    void DragEdge(int x, int y);
};
