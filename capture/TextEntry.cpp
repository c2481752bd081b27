/*
 * Runs the text box of the overlay's text tool by passing input on to an edit control that the
 * annotation list owns. Each event looks that control up again through Control(), so nothing here
 * holds a pointer that closing the box would leave dangling, and with no box open the handlers do
 * nothing. CreateEditControl hands the control the picture held in m_imgBackground, which
 * MakeTextEditBrush fills from the current text tool. Compositions arrive separately through a
 * handler registered on the owner, and leave a flag for the redraw code to collect.
 */
#include "capture/TextEntry.h"

#include "annotation/ShotTool_AddText.h"
#include "platform/DesktopSettings.h"
#include "platform/InputMethod.h"

void MakeTextEditPicture(const CImage& screen, const CShotToolList& tools, POINT start,
                         const RECT& clip, CImage& out) {
    // Both corners are inclusive, hence the + 1: start.x 10 and clip.right 109 give 100 columns.
    const int width = clip.right - start.x + 1, height = clip.bottom - start.y + 1;
    out.Destroy();
    // A start beyond the clip leaves out empty, because the old picture is already destroyed.
    if (width <= 0 || height <= 0 || !out.Create(width, -height, 32)) return;
    // The frozen screen is opaque (24 or 32 bits): its pixels are copied, alpha 255.
    RECT shown;
    const int bytes = screen.GetBPP() / 8;
    // The clip's inclusive edges become exclusive ones here. Cutting to the screen keeps the copy
    // in bounds, and subtracting start below keeps it aligned: with start.x -5, screen column 0
    // lands in column 5 of out.
    if ((bytes == 3 || bytes == 4) &&
        IntersectRect(&shown, RECT{start.x, start.y, clip.right + 1, clip.bottom + 1},
                      RECT{0, 0, screen.GetWidth(), screen.GetHeight()})) {
        for (int y = shown.top; y < shown.bottom; ++y) {
            const BYTE* from = screen.GetPixelAddress(shown.left, y);
            BYTE* to = out.GetPixelAddress(shown.left - start.x, y - start.y);
            for (int x = shown.left; x < shown.right; ++x, from += bytes, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 255;
            }
        }
    }
    for (const auto& tool : tools.m_tools) tool->DrawAt(&out, start.x, start.y);
}

CTextEntry::CTextEntry(platform::CWnd& owner, CShotToolList& tools)
    : m_owner(owner), m_tools(tools) {}

// The handler captures this, so it must not outlive the object.
CTextEntry::~CTextEntry() {
    platform::SetCompositionHandler(m_owner, {});
}

namespace {

// The overlay's edit control: while it is open, the input method composes into it; when
// the annotation list closes it (the text filed), the input method lets go.
class COverlayTextEdit final : public CTextEditControl {
public:
    COverlayTextEdit(platform::CWnd& owner, const RECT& rect, UINT id, const CFont& font)
        : CTextEditControl(rect, id, font), m_owner(owner) {}
    ~COverlayTextEdit() override { platform::SetCompositionHandler(m_owner, {}); }

private:
    // Used in the destructor, so the owner must outlive the edit.
    platform::CWnd& m_owner;
};

}  // namespace

std::unique_ptr<CEdit> CTextEntry::CreateEditControl(const RECT& rect, UINT id, UINT,
                                                     const CFont& font) {
    // The owner's window exists by now (not yet when this object was made).
    platform::SetCompositionHandler(m_owner, [this](const std::wstring& text, std::size_t caret) {
        OnComposition(text, caret);
    });
    auto control = std::make_unique<COverlayTextEdit>(m_owner, rect, id, font);
    control->SetTextColour(m_crText);
    control->SetBackground(&m_imgBackground);
    control->Edit().SetBlinkTime(platform::GetCaretBlinkTime());
    m_bCaretDrawnOn = false;
    // The new control is asked directly, since Control() cannot find it until the caller has
    // stored the returned pointer.
    platform::SetCompositionCaret(m_owner, control->GetCaretRect());
    return control;
}

void CTextEntry::MakeTextEditBrush(const CImage& screen) {
    const CShotTool_AddText* text = m_tools.CurrentText();
    // Without a current text tool the previous picture stays.
    if (m_tools.m_nKind != TOOL_TEXT || !text) return;
    MakeTextEditPicture(screen, m_tools, text->m_ptStart, text->m_rcClip, m_imgBackground);
}

void CTextEntry::SetTextColour(COLORREF colour) {
    m_crText = colour;
    if (CTextEditControl* control = Control()) control->SetTextColour(colour);
}

CTextEditControl* CTextEntry::Control() const {
    const CShotTool_AddText* text = m_tools.CurrentText();
    if (!text || !text->m_pEdit) return nullptr;
    // The cast holds only while every edit in the list comes from CreateEditControl, which makes a
    // CTextEditControl subclass.
    return static_cast<CTextEditControl*>(text->m_pEdit.get());
}

RECT CTextEntry::GetRect() const {
    const CTextEditControl* control = Control();
    return control ? control->GetRect() : RECT{};
}

bool CTextEntry::IsOverEdit(POINT pt) const {
    const CTextEditControl* control = Control();
    return control && control->HitTest(pt);
}

void CTextEntry::UpdateCompositionCaret() {
    if (const CTextEditControl* control = Control())
        platform::SetCompositionCaret(m_owner, control->GetCaretRect());
}

bool CTextEntry::OnKeyDown(UINT virtualKey, bool shift, bool control) {
    CTextEditControl* edit = Control();
    if (!edit || !edit->OnKeyDown(virtualKey, shift, control)) return false;
    UpdateCompositionCaret();
    return true;
}

bool CTextEntry::OnChar(const std::wstring& text) {
    CTextEditControl* edit = Control();
    if (!edit) return false;
    edit->OnChar(text);
    UpdateCompositionCaret();
    return true;
}

void CTextEntry::OnComposition(const std::wstring& text, std::size_t caret) {
    CTextEditControl* edit = Control();
    if (!edit) return;
    edit->Edit().SetComposition(text, caret);
    m_bCompositionChanged = true;
    UpdateCompositionCaret();
}

// Reading clears the flag, so a second caller would miss the change.
bool CTextEntry::TakeCompositionChange() {
    const bool changed = m_bCompositionChanged;
    m_bCompositionChanged = false;
    return changed;
}

bool CTextEntry::OnLButtonDown(POINT pt, bool shift) {
    CTextEditControl* edit = Control();
    return edit && edit->OnLButtonDown(pt, shift);
}

bool CTextEntry::OnLButtonDblClk(POINT pt) {
    CTextEditControl* edit = Control();
    return edit && edit->OnLButtonDblClk(pt);
}

// True only if the caret or anchor moved: dragging from position 3 to 5 reports a change, a move
// that stays at 5 does not.
bool CTextEntry::OnMouseMove(POINT pt) {
    CTextEditControl* edit = Control();
    if (!edit) return false;
    const std::size_t caret = edit->Edit().GetCaret(), anchor = edit->Edit().GetAnchor();
    edit->OnMouseMove(pt);
    return edit->Edit().GetCaret() != caret || edit->Edit().GetAnchor() != anchor;
}

bool CTextEntry::OnLButtonUp() {
    CTextEditControl* edit = Control();
    if (!edit) return false;
    edit->OnLButtonUp();
    return true;
}

bool CTextEntry::OnMouseWheel(int delta, POINT pt) {
    CTextEditControl* edit = Control();
    if (!edit || !edit->HitTest(pt)) return false;
    edit->OnMouseWheel(delta);
    return true;
}

bool CTextEntry::CaretBlinked() const {
    const CTextEditControl* edit = Control();
    // Stays true until Draw records the new state.
    return edit && edit->Edit().IsCaretOn() != m_bCaretDrawnOn;
}

void CTextEntry::Draw(CImage& frame, POINT origin) {
    CTextEditControl* edit = Control();
    if (!edit) return;
    // Recorded before drawing, so a blink in between costs an extra redraw instead of being
    // missed.
    m_bCaretDrawnOn = edit->Edit().IsCaretOn();
    edit->Draw(frame, origin);
}
