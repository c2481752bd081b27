// CTextEditControl: the multi-line edit control as a child area of a window (the
// overlay): a CMultiLineEdit laid over a box of the parent's client area, drawn into the
// parent's frame with a one-pixel border, its text in one colour over a background
// picture, the selection, the input method's composition and a blinking caret. The
// parent forwards its keys, typed text and pointer events while the control has the
// focus, and asks where the caret is so the input method can place its window there.
#pragma once

#include <string>

#include "annotation/CImage.h"
#include "annotation/TextEdit.h"
#include "ui/MultiLineEdit.h"

class CTextEditControl : public CEdit {
public:
    // rect in the parent's client coordinates; the text fills the box from its top-left
    // corner and wraps at its width, as it is drawn once entered.
    CTextEditControl(const RECT& rect, UINT id, const CFont& font);

    std::wstring GetWindowText() const override { return m_edit.GetText(); }
    UINT GetDlgCtrlID() const { return m_nId; }
    const RECT& GetRect() const { return m_rect; }
    CMultiLineEdit& Edit() { return m_edit; }
    const CMultiLineEdit& Edit() const { return m_edit; }

    // The answers to the control's colour request: the text colour, and the picture shown
    // behind the text (its top-left pixel at the box's top-left corner; the caller keeps
    // it alive). Without one the background is the window colour, white.
    void SetTextColour(COLORREF colour) { m_crText = colour; }
    void SetBackground(const CImage* picture) { m_pBackground = picture; }

    // Events in the parent's client coordinates. A press outside the box is not taken.
    bool OnKeyDown(UINT virtualKey, bool shift, bool control);
    void OnChar(const std::wstring& text) { m_edit.TypeText(text); }
    bool OnLButtonDown(POINT pt, bool shift);
    bool OnLButtonDblClk(POINT pt);
    void OnMouseMove(POINT pt);
    void OnLButtonUp();
    void OnMouseWheel(int delta);
    bool HitTest(POINT pt) const;
    // The caret's line in the parent's client coordinates: x, and the line's top and
    // bottom.
    RECT GetCaretRect() const;

    // Draws into frame, whose top-left pixel is the parent's point origin (a part of the
    // parent's picture); clipped to it.
    void Draw(CImage& frame, POINT origin = {}) const;

private:
    POINT ToText(POINT pt) const { return POINT{pt.x - m_rect.left, pt.y - m_rect.top}; }

    RECT m_rect;
    UINT m_nId;
    CMultiLineEdit m_edit;
    COLORREF m_crText = 0;
    const CImage* m_pBackground = nullptr;
};
