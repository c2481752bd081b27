// How the lines of the recognition result window are chosen with the mouse, apart from
// the window: hovering, selecting by click and by dragging a rectangle, and the white
// frame around what was selected. The window feeds its mouse events in (only while no
// recognition runs) and opens its menu or redraws as the results say.
#pragma once

#include <vector>

#include "platform/WinTypes.h"
#include "recognition/OcrLine.h"

// The index of the first line whose box holds pt (left and top inclusive, right and bottom
// exclusive), or -1.
int HitOcrLine(const std::vector<OcrLine>& lines, POINT pt);

// True when the boxes overlap strictly: touching edges do not count.
bool OcrBoxOverlaps(const RECT& box, const RECT& area);

struct OcrSelection {
    enum State { kNone = 0, kDragging = 1, kShown = 2 };

    // What an event asks of the window.
    struct Result {
        bool bOpenMenu = false;  // open the popup menu at the pointer
        bool bRedrawAll = false;
    };

    int m_nSelectState = kNone;
    RECT m_rcSelection{};  // the drag rectangle, then the frame around the selection
    POINT m_ptAnchor{-1, -1};

    // No frame, no drag, every line deselected (and marked dirty when that changes).
    void ClearSelection(std::vector<OcrLine>& lines);
    // Shows the frame around (l, t, r, b), ScaleByDpi(3) larger on each side but kept
    // inside the window. True when the frame changed.
    bool SetSelectionRect(int l, int t, int r, int b, int nWindowWidth, int nWindowHeight);

    Result LButtonDown(std::vector<OcrLine>& lines, POINT pt);
    // True when the drag rectangle changed.
    bool MouseMove(POINT pt);
    Result LButtonUp(std::vector<OcrLine>& lines, POINT pt, int nWindowWidth, int nWindowHeight);
    Result RButtonUp(std::vector<OcrLine>& lines, POINT pt);
    // The pointer left or the window lost activation: a drag under way ends as at
    // button-up, without a menu.
    Result CancelDrag(std::vector<OcrLine>& lines, int nWindowWidth, int nWindowHeight);

    bool IsDragging() const { return m_nSelectState == kDragging; }

private:
    // Selects exactly the lines for which pick is true; returns how many.
    template <typename Pick>
    int SelectOnly(std::vector<OcrLine>& lines, Pick pick);
    Result ClickAt(std::vector<OcrLine>& lines, POINT pt);
    Result EndDrag(std::vector<OcrLine>& lines, POINT pt, int nWindowWidth, int nWindowHeight,
                   bool bMenu);
};
