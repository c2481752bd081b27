// CTextEntry: the overlay's side of the text tool while the user types. It makes the edit
// control when the annotation list asks for one (a child area of the overlay at the text
// box), answers the control's colour request (the text panel's first swatch colour, and
// the picture under the box as MakeTextEditBrush prepares it), forwards the overlay's
// keys, typed text, input-method composition and pointer events to it, draws it over the
// composed frame and says when its caret blinked.
#pragma once

#include <memory>

#include "annotation/CImage.h"
#include "annotation/ShotToolList.h"
#include "annotation/TextEdit.h"
#include "platform/Wnd.h"
#include "ui/TextEditControl.h"

// The picture under a text box that starts at start and reaches the clip's bottom-right
// corner (right and bottom inclusive): the frozen screen there (24 or 32 bits per pixel)
// with every filed annotation drawn over it. out becomes (clip.right - start.x + 1) x
// (clip.bottom - start.y + 1); what lies outside screen stays black.
void MakeTextEditPicture(const CImage& screen, const CShotToolList& tools, POINT start,
                         const RECT& clip, CImage& out);

class CTextEntry : public CEditParent {
public:
    // owner: the overlay, which receives the composition; tools: its annotation list.
    CTextEntry(platform::CWnd& owner, CShotToolList& tools);
    ~CTextEntry();
    CTextEntry(const CTextEntry&) = delete;
    CTextEntry& operator=(const CTextEntry&) = delete;

    std::unique_ptr<CEdit> CreateEditControl(const RECT& rect, UINT id, UINT style,
                                             const CFont& font) override;

    // MakeTextEditBrush: the background of the next edit control, from the current text
    // tool's start point and clip.
    void MakeTextEditBrush(const CImage& screen);
    // The text colour of the next edit control and of the open one.
    void SetTextColour(COLORREF colour);

    // The open edit control, or null.
    CTextEditControl* Control() const;
    bool IsTyping() const { return Control() != nullptr; }
    // The edit's box; empty when none is open.
    RECT GetRect() const;
    // The pointer is over the open edit box (it shows the I-beam there).
    bool IsOverEdit(POINT pt) const;

    // Forwarded events; each returns whether the edit took it (it then needs drawing).
    bool OnKeyDown(UINT virtualKey, bool shift, bool control);
    bool OnChar(const std::wstring& text);
    // A press inside the box goes to the edit (true); elsewhere the overlay handles it.
    bool OnLButtonDown(POINT pt, bool shift);
    bool OnLButtonDblClk(POINT pt);
    bool OnMouseMove(POINT pt);
    bool OnLButtonUp();
    bool OnMouseWheel(int delta, POINT pt);

    // Whether the caret appeared or disappeared since the edit was last drawn.
    bool CaretBlinked() const;
    // Whether the input method changed the composition since the last call: the edit
    // needs drawing then.
    bool TakeCompositionChange();
    // The open edit over the frame, whose top-left pixel is the overlay point origin.
    void Draw(CImage& frame, POINT origin = {});

private:
    void OnComposition(const std::wstring& text, std::size_t caret);
    void UpdateCompositionCaret();

    platform::CWnd& m_owner;
    CShotToolList& m_tools;
    CImage m_imgBackground;  // the picture under the box: m_brTextEdit's pattern
    COLORREF m_crText = 0;
    bool m_bCaretDrawnOn = false;
    bool m_bCompositionChanged = false;
};
