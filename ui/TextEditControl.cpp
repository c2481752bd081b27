/*
 * Places a text-editing model inside a box of the parent window and paints it there. Pointer
 * events are shifted into the box's own coordinates and passed to m_edit, which holds the text,
 * selection, scroll position and caret; Draw reads that state back and shifts it into frame
 * coordinates. Painting goes from background and text to selection, composition underline, caret
 * and finally the border, so that the border covers whatever reaches the edge.
 */
#include "ui/TextEditControl.h"

#include <algorithm>

#include "annotation/ImageCreate.h"
#include "annotation/TextAlpha.h"
#include "platform/Messages.h"

namespace {

constexpr COLORREF kBorderColour = RGB(100, 100, 100);  // a window frame's grey
constexpr COLORREF kWindowColour = RGB(255, 255, 255);
constexpr COLORREF kHighlightColour = RGB(0, 120, 215);
constexpr BYTE kHighlightAlpha = 110;  // the text stays readable under it

// Stretches a single pixel over the rectangle. Empty or inverted rectangles are dropped here,
// which lets Draw pass on spans and intersections without testing them first.
void FillRect(CImage& frame, const RECT& r, COLORREF colour, BYTE alpha = 255) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    CImage solid;
    CreateSolid(solid, 1, 1, colour, alpha);
    solid.Draw(frame, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Rectangles that do not meet give an inverted result, for example left 50 and right 40, which
// FillRect ignores.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return r;
}

}  // namespace

CTextEditControl::CTextEditControl(const RECT& rect, UINT id, const CFont& font)
    : m_rect(rect), m_nId(id) {
    // The model needs the font and the box width to break lines where Draw will break them.
    m_edit.SetFont(font.GetLogFont());
    m_edit.SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

bool CTextEditControl::OnKeyDown(UINT virtualKey, bool shift, bool control) {
    return m_edit.KeyDown(virtualKey, shift, control);
}

bool CTextEditControl::HitTest(POINT pt) const {
    return pt.x >= m_rect.left && pt.x < m_rect.right && pt.y >= m_rect.top && pt.y < m_rect.bottom;
}

bool CTextEditControl::OnLButtonDown(POINT pt, bool shift) {
    if (!HitTest(pt)) return false;
    m_edit.ButtonDown(ToText(pt), shift);
    return true;
}

bool CTextEditControl::OnLButtonDblClk(POINT pt) {
    if (!HitTest(pt)) return false;
    m_edit.ButtonDoubleClick(ToText(pt));
    return true;
}

// Without a hit test, a drag that leaves the box still reaches the model, with coordinates that
// may be negative or beyond the box.
void CTextEditControl::OnMouseMove(POINT pt) {
    m_edit.ButtonDrag(ToText(pt));
}

void CTextEditControl::OnLButtonUp() {
    m_edit.ButtonUp();
}

void CTextEditControl::OnMouseWheel(int delta) {
    // Only the sign of delta counts: 120 and 240 both scroll three lines up.
    m_edit.ScrollLines(delta > 0 ? -3 : 3);
}

RECT CTextEditControl::GetCaretRect() const {
    // The model's caret is relative to the box, so the box's corner is added; Draw adds the frame
    // position of the box instead.
    RECT caret = m_edit.CaretRect();
    return RECT{caret.left + m_rect.left, caret.top + m_rect.top, caret.right + m_rect.left,
                caret.bottom + m_rect.top};
}

void CTextEditControl::Draw(CImage& frame, POINT origin) const {
    const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    if (width <= 0 || height <= 0) return;
    // A box at x 300 drawn into a frame whose origin is at 250 starts at column 50.
    const RECT box{m_rect.left - origin.x, m_rect.top - origin.y, m_rect.right - origin.x,
                   m_rect.bottom - origin.y};

    // Background: the picture under the box, else the window colour.
    if (m_pBackground && !m_pBackground->IsNull()) {
        const int w = std::min(width, m_pBackground->GetWidth());
        const int h = std::min(height, m_pBackground->GetHeight());
        m_pBackground->Draw(frame, box.left, box.top, w, h, 0, 0, w, h);
    } else {
        FillRect(frame, box, kWindowColour);
    }

    const platform::EditTextLayout& layout = m_edit.Layout();
    const int scroll = m_edit.ScrollY();
    const std::size_t firstLine = m_edit.FirstLine();

    // The text, laid out as the model laid it out (same width and format) and shifted up
    // by the scrolled lines, cut to the box.
    CImage text;
    // The negative height asks for a top-down bitmap. Its size equals the box, so lines pushed
    // above it by -scroll or running past its bottom are cut off before the text reaches the
    // frame.
    if (text.Create(width, -height, 32, CImage::createAlphaChannel)) {
        CFont font;
        font.Attach(m_edit.Font());
        DrawTextAlpha(text, m_edit.DisplayText().c_str(), 0, -scroll, width, height, &font,
                      m_crText, DT_WORDBREAK | DT_NOPREFIX);
        text.Draw(frame, box.left, box.top);
    }

    // Selection and composition, line by line.
    const std::size_t selFrom = m_edit.DisplayPos(m_edit.SelStart());
    const std::size_t selTo = m_edit.DisplayPos(m_edit.SelEnd());
    const std::size_t compFrom = m_edit.DisplayPos(m_edit.GetCaret());
    const std::size_t compTo = compFrom + m_edit.GetComposition().size();
    const int newlineWidth = std::max(1, m_edit.Font().height / 4);
    for (std::size_t k = firstLine; k < layout.lines.size(); ++k) {
        const platform::EditTextLine& line = layout.lines[k];
        const int top = box.top + line.top - scroll, bottom = box.top + line.bottom - scroll;
        // Lines run downwards, so the first one starting below the box ends the loop.
        if (top >= box.bottom) break;
        const auto span = [&](std::size_t from, std::size_t to, bool markLineFeed) {
            const std::size_t a = std::max(from, line.start), b = std::min(to, line.end);
            // With a line from 0 to 5 and a selection from 3 to 8, a is 3 and b is 5. An empty
            // line inside the selection has a equal to b and is kept only for its line feed mark;
            // a line outside the range yields an empty rectangle.
            if (a > b || (a == b && !(markLineFeed && to > line.end))) return RECT{};
            int x0 = m_edit.XOnLine(k, a), x1 = m_edit.XOnLine(k, b);
            // A selected line feed shows as a little space after the line.
            if (markLineFeed && to > line.end && !line.wrapped) x1 += newlineWidth;
            return RECT{box.left + x0, top, box.left + x1, bottom};
        };
        if (selFrom < selTo)
            FillRect(frame, Intersect(span(selFrom, selTo, true), box), kHighlightColour,
                     kHighlightAlpha);
        if (compFrom < compTo) {
            RECT under = span(compFrom, compTo, false);
            // Leaves a one-pixel underline: a line whose bottom is 40 is marked in row 38. An
            // empty span stays zero wide and is skipped by FillRect.
            under.top = under.bottom - 2;
            under.bottom -= 1;
            FillRect(frame, Intersect(under, box), m_crText);
        }
    }

    // The caret, kept off the border.
    if (m_edit.IsCaretOn()) {
        RECT caret = m_edit.CaretRect();
        caret = RECT{caret.left + box.left, caret.top + box.top, caret.right + box.left,
                     caret.bottom + box.top};
        // In a box from 50 to 250 the caret column stays between 51 and 248, clear of the border
        // columns 50 and 249.
        caret.left = std::clamp(caret.left, box.left + 1, box.right - 2);
        caret.right = caret.left + 1;
        FillRect(frame, Intersect(caret, RECT{box.left, box.top + 1, box.right, box.bottom - 1}),
                 m_crText);
    }

    // One-pixel border.
    FillRect(frame, RECT{box.left, box.top, box.right, box.top + 1}, kBorderColour);
    FillRect(frame, RECT{box.left, box.bottom - 1, box.right, box.bottom}, kBorderColour);
    FillRect(frame, RECT{box.left, box.top, box.left + 1, box.bottom}, kBorderColour);
    FillRect(frame, RECT{box.right - 1, box.top, box.right, box.bottom}, kBorderColour);
}
