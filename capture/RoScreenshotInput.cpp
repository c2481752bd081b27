// The overlay's mouse and key handlers. They change members and flags only; the redraw
// tick (RoScreenshotCompose.cpp) turns the changes into pixels.
#include "capture/PictureBoxes.h"
#include "capture/RoScreenshotDlg.h"
#include "capture/ToolbarCommands.h"
#include "platform/KeyState.h"

using platform::CursorId;

void CRoScreenshotDlg::ChangeCursor(CursorId cursor) {
    if (m_bCursorSet && cursor == m_cursor) return;
    m_cursor = cursor;
    m_bCursorSet = true;
    SetCursor(cursor);
}

std::intptr_t CRoScreenshotDlg::OnMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_ACCESSIBLERECTS && m_pAccessibleRects &&
        m_pAccessibleRects->TakeArrived(m_windowRects) && m_nState == SEL_AUTO)
        FollowPointer(m_magnifier.m_ptMouse);
    return 0;
}

void CRoScreenshotDlg::FollowPointer(POINT p) {
    if (m_windowRects.empty()) return;
    const WindowRectEntry& picked = PickWindowEntry(m_windowRects, p);
    // A control the window told about is what it is; boxes are looked for only inside the
    // client area of a window that told nothing there (the frame's title bar stands for
    // the window).
    std::optional<RECT> box;
    if (picked.hwnd != 0 && !picked.control) {
        auto client = std::find_if(m_clientAreas.begin(), m_clientAreas.end(),
                                   [&](const WindowRectEntry& e) { return e.hwnd == picked.hwnd; });
        RECT bounds;
        if (client != m_clientAreas.end() && IntersectRect(&bounds, client->rc, picked.rc))
            box = FindPictureBox(m_imgScreen, p, bounds);
    }
    FollowRect(box.value_or(picked.rc));
}

void CRoScreenshotDlg::OnMouseMove(UINT, POINT pt) {
    // X reports leaving the window unasked; the flag only mirrors the request.
    if (m_bLeaveTracked == 0) m_bLeaveTracked = 1;
    const int x = pt.x, y = pt.y;
    switch (m_nState) {
        case SEL_AUTO:
            if (m_pAccessibleRects) m_pAccessibleRects->AskAt(pt);
            FollowPointer(pt);
            break;
        case SEL_DRAGGING:
            if (SetSelFromDrag(x, y)) m_bSceneChanged = true;
            break;
        default: {
            // Selecting in the edit box by dragging.
            if (m_textEntry.OnMouseMove(pt)) TextEditChanged();
            const bool idle = m_toolList.IsIdle();
            if (idle && IsDraggingSelection()) {
                DragSelection(x, y);
                return;
            }
            CursorId cursor = CursorId::Arrow;
            const bool inside = PtInRect(m_rcSel, pt);
            if (idle) {
                int grip = GripUnderPointer(pt);
                if (grip != GRIP_NONE)
                    cursor = GripCursor(grip);
                else if (inside && !IsOnToolbarInside(pt))
                    cursor = CursorId::SizeAll;
            } else if (inside) {
                cursor = IsOnToolbarInside(pt) || IsOnChosenPanel(pt) ? CursorId::Arrow
                                                                      : CursorId::Cross;
            }
            if (m_textEntry.IsOverEdit(pt)) cursor = CursorId::IBeam;
            ChangeCursor(cursor);
            if (m_toolList.m_pCurrent) m_toolList.DragTo(x, y);
            m_nHoverId = ToolbarHoverAt(pt);
            return;
        }
    }
    if (pt != m_magnifier.m_ptMouse) {
        m_magnifier.m_ptMouse = pt;
        m_magnifier.m_bMouseMoved = true;
        m_bMagnifierDirty = true;
    }
}

void CRoScreenshotDlg::OnLButtonDown(UINT, POINT pt) {
    // While a finishing action owns the overlay (the save dialog is open or on its way),
    // its buttons do nothing, as a window's do under its modal dialog: a second double
    // click before the dialog is up would open a second dialog inside the first.
    if (m_bSuspended) return;
    if (m_nState == SEL_AUTO) {
        BeginSelectionDrag(pt);
        m_bSceneChanged = true;
        return;
    }
    if (m_nState != SEL_FIXED) return;
    // The edit box of the text being typed takes presses on it, as a child window would.
    if (m_textEntry.OnLButtonDown(pt, platform::GetKeyState(VK_SHIFT) < 0)) {
        TextEditChanged();
        return;
    }
    if (!ToolbarPress(pt)) {
        PanelPress(pt);
        if (m_toolList.m_nKind == TOOL_NONE) {
            if (BeginGripDrag(pt)) return;
            if (PtInRect(m_rcSel, pt) && !IsOnToolbarInside(pt)) {
                BeginMove(pt);
                return;
            }
        } else if (PtInRect(m_rcSel, pt)) {
            BeginToolAt(pt);
            return;
        }
    }
    // A press elsewhere ends the text being typed before anything else changes.
    if (m_toolList.m_nKind == TOOL_TEXT && m_toolList.m_pCurrent) CommitTextTool();
}

void CRoScreenshotDlg::OnLButtonUp(UINT, POINT pt) {
    if (m_bSuspended) return;
    if (m_nState == SEL_DRAGGING) {
        EndSelectionDrag();
        return;
    }
    m_textEntry.OnLButtonUp();
    if (m_toolList.m_pCurrent && m_toolList.m_nKind != TOOL_TEXT) {
        m_toolList.FinishTool(pt.x, pt.y);
        m_bSceneChanged = true;
    }
    if (ToolbarRelease(pt)) return;
    if (PanelRelease(pt)) return;
    ClearDragFlags();
}

void CRoScreenshotDlg::OnLButtonDblClk(UINT, POINT pt) {
    if (m_bSuspended) return;
    // In the edit box a double click selects a word.
    if (m_textEntry.OnLButtonDblClk(pt)) {
        TextEditChanged();
        return;
    }
    if (PtInRect(m_rcSel, pt)) SaveSelection();
}

void CRoScreenshotDlg::OnMouseWheel(UINT, int delta, POINT pt) {
    if (m_bSuspended) return;
    if (m_textEntry.OnMouseWheel(delta, pt)) TextEditChanged();
}

void CRoScreenshotDlg::OnChar(const std::wstring& text) {
    if (m_textEntry.OnChar(text)) TextEditChanged();
}

void CRoScreenshotDlg::OnRButtonDown(UINT, POINT) {
    if (!m_bSuspended) EndCapture(true);
}

void CRoScreenshotDlg::OnMouseLeave() {
    m_bLeaveTracked = 0;
    m_nHoverId = kHoverNone;
}

bool CRoScreenshotDlg::RunShortcut(UINT virtualKey) {
    // While text is typed these keys are the edit box's (copy, undo ... of the text).
    if (m_nState != SEL_FIXED || m_textEntry.IsTyping() || platform::GetKeyState(VK_CONTROL) >= 0)
        return false;
    switch (virtualKey) {
        case 'C':
            RunToolbarCommand(CMD_COMPLETION);
            return true;
        case 'S':
            RunToolbarCommand(CMD_SAVE);
            return true;
        case 'Z':
            if (platform::GetKeyState(VK_SHIFT) < 0)
                RedoAnnotation();
            else
                RunToolbarCommand(CMD_UNDO);
            return true;
        case 'Y':
            RedoAnnotation();
            return true;
        default:
            return false;
    }
}

void CRoScreenshotDlg::OnKeyDown(UINT virtualKey) {
    if (RunShortcut(virtualKey)) return;
    const bool text = m_toolList.m_nKind == TOOL_TEXT;
    switch (virtualKey) {
        case VK_ESCAPE:
        case VK_TAB:
            EndCapture(true);
            break;
        case VK_RETURN:
            if (text)
                SetTimer(kTextEditTimer, 1);
            else
                EndCapture(true);
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            break;
        default:
            if (text && !m_toolList.IsIdle()) SetTimer(kTextEditTimer, 1);
            break;
    }
    // Then the key reaches the edit box, which has the keyboard focus while text is typed
    // (Enter starts a new line there).
    if (virtualKey != VK_ESCAPE && virtualKey != VK_TAB && m_textEntry.IsTyping() &&
        m_textEntry.OnKeyDown(virtualKey, platform::GetKeyState(VK_SHIFT) < 0,
                              platform::GetKeyState(VK_CONTROL) < 0))
        TextEditChanged();
}
